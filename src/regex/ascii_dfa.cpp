/*
 * Turns a compiled program into a byte-indexed table by subset construction and answers searches
 * by walking that table. The builder interns one starting state per context, then fills rows in
 * order of discovery until no new state turns up or a limit ends the build. Two table forms come
 * out of it: one whose entries end the walk as soon as the answer is known, read forwards by
 * search, and one that flags accepting entries and keeps going, read backwards by leftmostStart. A
 * table must be walked by the method that fits its mode.
 */
#include "regex/ascii_dfa.h"

#include <algorithm>
#include <map>

#include "regex/closure.h"
#include "regex/program.h"
#include "regex/text_input.h"
#include "unicode/properties.h"

namespace tv::regex {

namespace {

// Limits that keep building cheap: work grows with states x program size.
constexpr size_t kMaxStates = 512;
constexpr size_t kMaxInsts = 500;

// What the empty-width assertions may look at: the character before the position...
enum Context : uint8_t { kAtTextStart = 0, kAfterWord = 1, kAfterNewline = 2, kAfterOther = 3 };
// ...and the one after it.
enum Lookahead : uint8_t { kBeforeWord = 0, kBeforeNewline = 1, kBeforeOther = 2, kBeforeEnd = 3 };

bool isAsciiWord(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

Lookahead lookaheadOf(unsigned char c) {
  return isAsciiWord(c) ? kBeforeWord : c == '\n' ? kBeforeNewline : kBeforeOther;
}

Context contextAfter(unsigned char c) {
  return isAsciiWord(c) ? kAfterWord : c == '\n' ? kAfterNewline : kAfterOther;
}

// The text end counts as a non-word character, so after "a" at the end wordBefore is true,
// wordAfter is false and kWordBoundary holds.
bool holds(Assertion assertion, Context before, Lookahead after) {
  const bool wordBefore = before == kAfterWord;
  const bool wordAfter = after == kBeforeWord;
  switch (assertion) {
    case Assertion::kBeginText:
      return before == kAtTextStart;
    case Assertion::kEndText:
      return after == kBeforeEnd;
    case Assertion::kBeginLine:
      return before == kAtTextStart || before == kAfterNewline;
    case Assertion::kEndLine:
      return after == kBeforeEnd || after == kBeforeNewline;
    case Assertion::kWordBoundary:
      return wordBefore != wordAfter;
    case Assertion::kNotWordBoundary:
      return wordBefore == wordAfter;
  }
  return false;
}

// A DFA state: the NFA states reached (before following empty-width edges, since those
// depend on the next character) and the context left by the last character.
struct StateKey {
  std::vector<uint32_t> states;  // sorted
  Context context;
  // Compares the vectors element by element, so equal sets share a key only when they are sorted
  // and free of duplicates.
  bool operator<(const StateKey& other) const {
    return context != other.context ? context < other.context : states < other.states;
  }
};

}  // namespace

// The run method moves the finished tables out, so a builder serves one build.
class AsciiDfaBuilder {
 public:
  AsciiDfaBuilder(const Program& program, AsciiDfa::Mode mode)
      : program_(program), mode_(mode), mark_(program.insts.size(), 0) {}

  std::optional<AsciiDfa> run() {
    for (int context = 0; context < 4; ++context) {
      std::vector<uint32_t> states;
      // An anchored program cannot begin past the text start, so the other three contexts get an
      // empty set, which fill marks dead.
      if (!program_.anchoredStart || context == kAtTextStart) states.push_back(program_.start);
      const std::optional<uint32_t> id = intern({states, static_cast<Context>(context)});
      if (!id) return std::nullopt;
      dfa_.initial_[context] = *id;
    }
    // keys_ doubles as the work list: fill may append to it, and the loop ends once every known
    // state has its row.
    for (size_t done = 0; done < keys_.size(); ++done) {
      if (!fill(done)) return std::nullopt;
    }
    return std::move(dfa_);
  }

 private:
  // Returns the index of `key` in keys_, adding it if new. Only a new state can hit the limit, and
  // the failure abandons the whole build.
  std::optional<uint32_t> intern(StateKey key) {
    auto [it, added] = ids_.try_emplace(key, static_cast<uint32_t>(keys_.size()));
    if (added) {
      if (keys_.size() >= kMaxStates) return std::nullopt;
      keys_.push_back(std::move(key));
    }
    return it->second;
  }

  // Follows empty-width edges from `states`; returns whether Match is reached and leaves the
  // consuming states in `consuming`.
  bool close(const StateKey& key, Lookahead after, std::vector<uint32_t>& consuming) {
    // A new generation makes all earlier marks stale without clearing mark_. Marks start at 0, so
    // the first walk must use 1.
    ++generation_;
    consuming.clear();
    bool matched = false;
    stack_.assign(key.states.rbegin(), key.states.rend());
    followEmptyEdges(
        program_.insts, stack_,
        [&](uint32_t pc) {
          if (mark_[pc] == generation_) return false;
          mark_[pc] = generation_;
          return true;
        },
        [&](Assertion assertion) { return holds(assertion, key.context, after); },
        [&](uint32_t pc, const Inst& inst) {
          if (inst.op == Op::kMatch) {
            matched = true;
          } else {
            consuming.push_back(pc);
          }
        });
    return matched;
  }

  // Appends the row and flags of state `index`, so it has to be called with indexes rising from 0.
  bool fill(size_t index) {
    // A copy, because intern can grow keys_ and move its elements.
    const StateKey key = keys_[index];
    // Entries for bytes from 0x80 up are never overwritten and keep kNotAscii.
    dfa_.next_.resize((index + 1) * 256, AsciiDfa::kNotAscii);
    dfa_.dead_.push_back(key.states.empty());
    std::vector<uint32_t> consuming;
    dfa_.matchesAtEnd_.push_back(close(key, kBeforeEnd, consuming));

    // Assertions see the next character only as one of three kinds, so three closures serve all
    // 128 bytes.
    std::vector<uint32_t> closed[3];
    bool matchedBefore[3];
    for (int after = 0; after < 3; ++after) {
      matchedBefore[after] = close(key, static_cast<Lookahead>(after), closed[after]);
    }
    for (int byte = 0; byte < 128; ++byte) {
      const auto c = static_cast<unsigned char>(byte);
      const Lookahead after = lookaheadOf(c);
      // This reference stays valid across intern, which grows keys_ and ids_ but not next_.
      uint32_t& target = dfa_.next_[index * 256 + byte];
      const bool reportOnly = mode_ == AsciiDfa::Mode::kReportMatches;
      if (matchedBefore[after] && !reportOnly) {
        target = AsciiDfa::kFound;
        continue;
      }
      StateKey stepped{{}, contextAfter(c)};
      for (uint32_t pc : closed[after]) {
        const Inst& inst = program_.insts[pc];
        const bool consumes =
            inst.op == Op::kChar ? inst.arg == c : program_.classes[inst.arg].matches(c);
        if (consumes) stepped.states.push_back(inst.out);
      }
      // Unanchored search: a new attempt may begin after every character.
      if (!program_.anchoredStart) stepped.states.push_back(program_.start);
      // Sorting and removing duplicates gives each set one form; otherwise the same set could be
      // interned as several states.
      std::sort(stepped.states.begin(), stepped.states.end());
      stepped.states.erase(std::unique(stepped.states.begin(), stepped.states.end()),
                           stepped.states.end());
      const std::optional<uint32_t> id = intern(std::move(stepped));
      if (!id) return false;
      if (reportOnly) {
        // The largest row offset is 511 * 256 = 130816, far below the kAccept bit, so the two can
        // share an entry.
        target = *id * 256u | (matchedBefore[after] ? AsciiDfa::kAccept : 0);
      } else {
        // Only an anchored program gets here with an empty set, since an unanchored one has just
        // added its start state.
        target = keys_[*id].states.empty() ? AsciiDfa::kNoMatch : *id * 256u;
      }
    }
    return true;
  }

  const Program& program_;
  AsciiDfa::Mode mode_;
  AsciiDfa dfa_;
  std::map<StateKey, uint32_t> ids_;
  std::vector<StateKey> keys_;
  std::vector<uint32_t> mark_;
  std::vector<uint32_t> stack_;
  uint32_t generation_ = 0;
};

std::optional<AsciiDfa> AsciiDfa::build(const Program& program, Mode mode) {
  if (program.insts.size() > kMaxInsts) return std::nullopt;
  return AsciiDfaBuilder(program, mode).run();
}

// Needs a kReportMatches table. Each accepting entry overwrites `leftmost` with a smaller
// position, so the last one wins: for "ab" in "xabab" from 0, it becomes 3, then 1.
AsciiDfa::Start AsciiDfa::leftmostStart(std::string_view text, size_t from) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const uint32_t* table = next_.data();
  // Reading backwards, the end of the text is where the reverse program starts.
  uint32_t row = initial_[kAtTextStart] * 256;
  size_t leftmost = std::string_view::npos;
  for (size_t pos = text.size(); pos > from; --pos) {
    const uint32_t entry = table[row + bytes[pos - 1]];
    // Has to come before the kAccept test, because the value of kNotAscii has that bit set too.
    if (entry == kNotAscii) return {Answer::kUnknown, 0};
    if (entry & kAccept) leftmost = pos;  // a match begins at pos
    row = entry & ~kAccept;
  }
  // A match beginning at `from` may depend on the character before it.
  if (from == 0) {
    // No byte precedes position 0, so the state's end-of-text flag decides.
    if (matchesAtEnd_[row / 256]) leftmost = 0;
  } else {
    // This byte only serves as lookahead: its entry tells whether a match begins at `from`, and
    // the next state is not used.
    const uint32_t entry = table[row + bytes[from - 1]];
    if (entry == kNotAscii) return {Answer::kUnknown, 0};
    if (entry & kAccept) leftmost = from;
  }
  if (leftmost == std::string_view::npos) return {Answer::kNoMatch, 0};
  return {Answer::kMatch, leftmost};
}

AsciiDfa::Answer AsciiDfa::search(std::string_view text, size_t from) const {
  Context context = kAtTextStart;
  if (from > 0) {
    const auto before = static_cast<unsigned char>(text[from - 1]);
    if (before < 0x80) {
      context = contextAfter(before);
    } else {
      // The table knows only ASCII, so the whole preceding character is decoded to learn whether
      // it is a word character. Invalid bytes count as kAfterOther.
      const unicode::DecodedChar decoded = unicode::decodeUtf8Before(text, from);
      context =
          decoded.length != 0 && unicode::isWordChar(decoded.codePoint) ? kAfterWord : kAfterOther;
    }
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const uint32_t* table = next_.data();
  const uint32_t initial = initial_[context];
  if (dead_[initial]) return Answer::kNoMatch;
  uint32_t row = initial * 256;
  for (size_t pos = from; pos < text.size(); ++pos) {
    const uint32_t next = table[row + bytes[pos]];
    // The three special values are larger than any row offset, so one comparison per byte catches
    // them all.
    if (next >= kNotAscii) {
      if (next == kNotAscii) return Answer::kUnknown;
      return next == kFound ? Answer::kMatch : Answer::kNoMatch;
    }
    row = next;
  }
  // With `from` at the text end the loop does not run, and the initial state alone tells whether
  // an empty match is possible.
  return matchesAtEnd_[row / 256] ? Answer::kMatch : Answer::kNoMatch;
}

}  // namespace tv::regex
