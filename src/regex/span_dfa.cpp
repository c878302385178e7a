#include "regex/span_dfa.h"

#include <algorithm>
#include <map>

#include "regex/closure.h"
#include "regex/dfa_context.h"
#include "regex/program.h"
#include "regex/text_input.h"
#include "unicode/properties.h"
#include "unicode/utf8.h"

namespace tv::regex {

namespace {

// Limits that keep building cheap and the tables small. Building costs about one unit of work
// per NFA state visited; the budget is milliseconds.
constexpr size_t kMaxStates = 4096;
constexpr size_t kMaxInsts = 2000;
constexpr size_t kMaxTableBytes = 512 * 1024;
constexpr size_t kMaxBuildWork = 1'000'000;

// A DFA state: the NFA states reached, before following empty-width edges (those depend on
// the next character), and the context left by the last character read.
struct SpanKey {
  std::vector<uint32_t> states;  // kFindEnd: in priority order; kFindStart: sorted
  Context context;
  bool matched;  // kFindEnd: a match has ended already, so no new attempt begins
  bool operator<(const SpanKey& other) const {
    if (context != other.context) return context < other.context;
    if (matched != other.matched) return matched < other.matched;
    return states < other.states;
  }
};

// Reading backwards, the character at a position plays the part of the one before it.
Context backwardContext(Lookahead next) {
  switch (next) {
    case kBeforeWord:
      return kAfterWord;
    case kBeforeNewline:
      return kAfterNewline;
    case kBeforeOther:
      return kAfterOther;
    case kBeforeEnd:
      break;
  }
  return kAtTextStart;
}

Lookahead backwardLookahead(Context before) {
  switch (before) {
    case kAfterWord:
      return kBeforeWord;
    case kAfterNewline:
      return kBeforeNewline;
    case kAfterOther:
      return kBeforeOther;
    case kAtTextStart:
      break;
  }
  return kBeforeEnd;
}

}  // namespace

class SpanDfaBuilder {
 public:
  SpanDfaBuilder(const Program& program, SpanDfa::Kind kind)
      : program_(program),
        leftmostFirst_(kind == SpanDfa::Kind::kFindEnd),
        alphabet_(DfaAlphabet::of(program)),
        closed_(program.insts.size(), 0),
        added_(program.insts.size(), 0) {
    groupColumns();
  }

  std::optional<SpanDfa> run() {
    for (int context = 0; context < 4; ++context) {
      SpanKey key{{}, static_cast<Context>(context), false};
      if (!program_.anchoredStart || context == kAtTextStart) key.states.push_back(program_.start);
      const std::optional<uint32_t> id = intern(std::move(key));
      if (!id) return std::nullopt;
      initialIds_[context] = *id;
    }
    for (size_t done = 0; done < keys_.size(); ++done) {
      if (!fill(done)) return std::nullopt;
    }
    if (!link()) return std::nullopt;
    dfa_.alphabet_ = std::move(alphabet_);
    return std::move(dfa_);
  }

 private:
  std::optional<uint32_t> intern(SpanKey key) {
    auto [it, added] = ids_.try_emplace(key, static_cast<uint32_t>(keys_.size()));
    if (added) {
      if (keys_.size() >= kMaxStates) return std::nullopt;
      keys_.push_back(std::move(key));
    }
    return it->second;
  }

  // Follows empty-width edges from the key's states in priority order; returns whether Match
  // is reached and leaves the consuming states in `consuming`, in priority order. Finding
  // leftmost-first ends, the states behind a Match are dropped: they can no longer win.
  bool close(const SpanKey& key, Lookahead after, std::vector<uint32_t>& consuming) {
    ++closeGeneration_;
    consuming.clear();
    bool matched = false;
    stack_.assign(key.states.rbegin(), key.states.rend());
    followEmptyEdges(
        program_.insts, stack_,
        [&](uint32_t pc) {
          if ((matched && leftmostFirst_) || closed_[pc] == closeGeneration_) return false;
          closed_[pc] = closeGeneration_;
          ++work_;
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

  // A group of columns: a member character, the classes the assertions see, the columns.
  struct ColumnGroup {
    char32_t member;
    Lookahead after;
    Context context;
    std::vector<uint32_t> columns;
  };

  void groupColumns() {
    std::map<std::vector<bool>, size_t> groupOf;
    for (size_t column = 0; column < alphabet_.columns(); ++column) {
      char32_t c = static_cast<char32_t>(column);
      Lookahead after = lookaheadOf(static_cast<unsigned char>(column));
      Context context = contextAfter(static_cast<unsigned char>(column));
      if (column >= DfaAlphabet::kAsciiColumns) {
        c = alphabet_.representative(column);
        const bool word = c != kInvalidChar && unicode::isWordChar(c);
        after = word ? kBeforeWord : kBeforeOther;
        context = word ? kAfterWord : kAfterOther;
      }
      std::vector<bool> answers = {after == kBeforeWord, after == kBeforeNewline};
      for (const Inst& inst : program_.insts) {
        if (inst.op == Op::kChar) answers.push_back(inst.arg == c);
        if (inst.op == Op::kClass) answers.push_back(program_.classes[inst.arg].matches(c));
      }
      auto [it, added] = groupOf.try_emplace(std::move(answers), groups_.size());
      if (added) groups_.push_back({c, after, context, {}});
      groups_[it->second].columns.push_back(static_cast<uint32_t>(column));
    }
  }

  void add(std::vector<uint32_t>& states, uint32_t pc) {
    if (added_[pc] == addGeneration_) return;
    added_[pc] = addGeneration_;
    states.push_back(pc);
  }

  bool fill(size_t index) {
    const SpanKey key = keys_[index];
    if (work_ > kMaxBuildWork) return false;
    const size_t width = groups_.size();
    entries_.resize((index + 1) * width);
    std::vector<uint32_t> closed[4];
    bool matchedBefore[4];
    uint8_t matches = 0;
    for (int after = 0; after < 4; ++after) {
      matchedBefore[after] = close(key, static_cast<Lookahead>(after), closed[after]);
      if (matchedBefore[after]) matches |= 1u << after;
    }
    dfa_.matchesBefore_.push_back(matches);

    // Columns that every instruction treats alike step alike: one step per group.
    for (size_t g = 0; g < width; ++g) {
      const ColumnGroup& group = groups_[g];
      SpanKey stepped{{}, group.context, false};
      ++addGeneration_;
      work_ += closed[group.after].size();
      for (uint32_t pc : closed[group.after]) {
        const Inst& inst = program_.insts[pc];
        const bool consumes = inst.op == Op::kChar
                                  ? inst.arg == group.member
                                  : program_.classes[inst.arg].matches(group.member);
        if (consumes) add(stepped.states, inst.out);
      }
      if (leftmostFirst_) {
        stepped.matched = key.matched || matchedBefore[group.after];
        // Until a match ends, a new attempt (of the lowest priority) begins at every character.
        if (!stepped.matched && !program_.anchoredStart) add(stepped.states, program_.start);
      } else {
        std::sort(stepped.states.begin(), stepped.states.end());
      }
      uint32_t entry = matchedBefore[group.after] ? kMatchBit : 0;
      if (stepped.states.empty()) {
        entry |= kDeadBit;
      } else {
        const std::optional<uint32_t> id = intern(std::move(stepped));
        if (!id) return false;
        entry |= *id;
      }
      entries_[index * width + g] = entry;
    }
    return true;
  }

  // Lays out the rows (see span_dfa.h) and turns the entries into row addresses; false when
  // the table would be too large.
  bool link() {
    const size_t states = keys_.size();
    std::vector<uint32_t> copyRow(states, 0);  // 0: no copy needed yet
    size_t rows = states;
    for (uint32_t entry : entries_) {
      const uint32_t target = entry & kStateMask;
      if ((entry & kMatchBit) && !(entry & kDeadBit) && copyRow[target] == 0) {
        copyRow[target] = static_cast<uint32_t>(rows++);
        dfa_.copyOf_.push_back(target);
      }
    }
    const size_t stopped = rows;
    const size_t width = groups_.size();
    if ((rows + 2) * width * sizeof(uintptr_t) > kMaxTableBytes) return false;
    dfa_.rowWidth_ = width;
    dfa_.groupOf_.resize(alphabet_.columns());
    for (size_t g = 0; g < width; ++g) {
      for (uint32_t column : groups_[g].columns) dfa_.groupOf_[column] = static_cast<uint8_t>(g);
    }
    dfa_.table_.assign((rows + 2) * width, 0);
    uintptr_t* table = dfa_.table_.data();
    const auto address = [&](size_t row) {
      return reinterpret_cast<uintptr_t>(table + row * width);
    };
    for (size_t state = 0; state < states; ++state) {
      for (size_t g = 0; g < width; ++g) {
        const uint32_t entry = entries_[state * width + g];
        const uint32_t target = entry & kStateMask;
        uintptr_t next = address(target);
        if (entry & kDeadBit) {
          next = address(entry & kMatchBit ? stopped + 1 : stopped);
        } else if (entry & kMatchBit) {
          next = address(copyRow[target]);
        }
        table[state * width + g] = next;
      }
    }
    for (size_t copy = 0; copy < dfa_.copyOf_.size(); ++copy) {
      std::copy_n(table + dfa_.copyOf_[copy] * width, width, table + (states + copy) * width);
    }
    for (int context = 0; context < 4; ++context) {
      dfa_.initial_[context] = reinterpret_cast<SpanDfa::Row>(address(initialIds_[context]));
    }
    dfa_.flagged_ = reinterpret_cast<SpanDfa::Row>(address(states));
    dfa_.stopped_ = reinterpret_cast<SpanDfa::Row>(address(stopped));
    dfa_.stoppedAtMatch_ = reinterpret_cast<SpanDfa::Row>(address(stopped + 1));
    return true;
  }

  // Entries while building: the next state and these flags.
  static constexpr uint32_t kMatchBit = 1u << 30;  // a match ends before this byte
  static constexpr uint32_t kDeadBit = 1u << 31;   // no thread survives this byte
  static constexpr uint32_t kStateMask = kMatchBit - 1;

  const Program& program_;
  bool leftmostFirst_;
  DfaAlphabet alphabet_;
  std::vector<ColumnGroup> groups_;
  std::vector<uint32_t> entries_;  // state * kRowWidth + byte -> entry
  uint32_t initialIds_[4] = {0, 0, 0, 0};
  SpanDfa dfa_;
  std::map<SpanKey, uint32_t> ids_;
  std::vector<SpanKey> keys_;
  std::vector<uint32_t> closed_;  // per NFA state: the close() that reached it last
  std::vector<uint32_t> added_;   // per NFA state: the step that added it last
  std::vector<uint32_t> stack_;
  uint32_t closeGeneration_ = 0;
  size_t work_ = 0;
  uint32_t addGeneration_ = 0;
};

std::optional<SpanDfa> SpanDfa::build(const Program& program, Kind kind) {
  if (program.insts.size() > kMaxInsts) return std::nullopt;
  return SpanDfaBuilder(program, kind).run();
}

size_t SpanDfa::stateOf(Row row) const {
  const auto index = static_cast<size_t>(row - table_.data()) / rowWidth_;
  return index < stateCount() ? index : copyOf_[index - stateCount()];
}

// Reads text[from, end) forwards, or backwards from `end` down to `from`. A match position is
// where a forward match ends (kForward) or begins; the lowest one is kept reading backwards,
// the last one forwards (the surviving threads had a higher priority).
template <bool kForward, bool kStopAtMatch>
SpanDfa::Found SpanDfa::scan(std::string_view text, size_t from, size_t end, Row row) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t found = std::string_view::npos;
  size_t pos = kForward ? from : end;
  const size_t last = kForward ? end : from;
  const Row flagged = flagged_;
  const uint8_t* groupOf = groupOf_.data();
  while (pos != last) {
    const unsigned char byte = bytes[kForward ? pos : pos - 1];
    size_t length = 1;
    Row next;
    if (byte < DfaAlphabet::kAsciiColumns) [[likely]] {
      next = reinterpret_cast<Row>(row[groupOf[byte]]);
      if (next < flagged) [[likely]] {
        row = next;
        pos = kForward ? pos + 1 : pos - 1;
        continue;
      }
    } else {
      if (!alphabet_.coversNonAscii()) return {Answer::kUnknown, 0};
      char32_t c = kInvalidChar;
      if (kForward) {
        const TextChar after = charAt(text, pos);
        c = after.codePoint;
        length = after.length;
      } else {
        const unicode::DecodedChar before = unicode::decodeUtf8Before(text, pos);
        if (before.length != 0) c = before.codePoint;
        length = before.length != 0 ? before.length : 1;
        // `from` is a character boundary; a character across it would mean it is not.
        if (length > pos - from) return {Answer::kUnknown, 0};
      }
      next = reinterpret_cast<Row>(row[groupOf[alphabet_.columnOf(c)]]);
    }
    if (next >= flagged) {
      if (next != stopped_) {
        if (kStopAtMatch) return {Answer::kMatch, pos};
        found = pos;
      }
      if (next == stopped_ || next == stoppedAtMatch_) break;
    }
    row = next;
    pos = kForward ? pos + length : pos - length;
  }
  if (pos == last) {
    // A match at the last position depends on the character after it, in reading order.
    const Lookahead after =
        kForward ? lookaheadAt(text, end) : backwardLookahead(contextBefore(text, from));
    if (matchesBefore_[stateOf(row)] & (1u << after)) found = pos;
  }
  if (found == std::string_view::npos) return {Answer::kNoMatch, 0};
  return {Answer::kMatch, found};
}

bool SpanDfa::isStart(Row row) const {
  return row == initial_[0] || row == initial_[1] || row == initial_[2] || row == initial_[3];
}

// One step costs the latency of one load, and the next step needs its result; two chains of
// steps over the two halves of the text overlap their loads. The second chain begins afresh in
// the middle, so it misses matches that begin in the first half: the first chain reads on past
// the middle until no attempt that began before is alive (the start state again). Then the
// second chain's answer is the answer; if the first chain meets a match first, its own is. A
// chain stops at the first byte that is not plain (non-ASCII, a match, the end) and goes on
// alone.
template <bool kStopAtMatch>
SpanDfa::Found SpanDfa::scanForward(std::string_view text, size_t from) const {
  const size_t size = text.size();
  Row first = initial_[contextBefore(text, from)];
  if (size - from < kTwoChainLength) return scan<true, kStopAtMatch>(text, from, size, first);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t middle = from + (size - from) / 2;
  while (middle < size && (bytes[middle] & 0xC0) == 0x80) ++middle;  // a character boundary
  Row second = initial_[contextBefore(text, middle)];
  const Row flagged = flagged_;
  const uint8_t* groupOf = groupOf_.data();
  const bool readsAll = alphabet_.coversNonAscii();
  // The column group of the character at `at` and its length; false when the DFAs give up on
  // it.
  const auto group = [&](size_t at, size_t& index, size_t& length) {
    length = 1;
    if (bytes[at] < DfaAlphabet::kAsciiColumns) [[likely]] {
      index = groupOf[bytes[at]];
      return true;
    }
    const TextChar c = charAt(text, at);
    index = groupOf[alphabet_.columnOf(c.codePoint)];
    length = c.length;
    return readsAll;
  };
  size_t pos = from;
  size_t secondPos = middle;
  while (pos < middle && secondPos < size) {
    size_t a, aLength, b, bLength;
    if ((bytes[pos] | bytes[secondPos]) < DfaAlphabet::kAsciiColumns) [[likely]] {
      a = groupOf[bytes[pos]];
      b = groupOf[bytes[secondPos]];
      aLength = bLength = 1;
    } else if (!group(pos, a, aLength) || !group(secondPos, b, bLength)) {
      break;
    }
    const Row nextFirst = reinterpret_cast<Row>(first[a]);
    const Row nextSecond = reinterpret_cast<Row>(second[b]);
    if (nextFirst >= flagged || nextSecond >= flagged) break;
    first = nextFirst;
    second = nextSecond;
    pos += aLength;
    secondPos += bLength;
  }
  for (;;) {
    if (pos >= middle && isStart(first)) {
      return scan<true, kStopAtMatch>(text, secondPos, size, second);
    }
    size_t a, aLength;
    if (pos == size || !group(pos, a, aLength)) break;
    const Row next = reinterpret_cast<Row>(first[a]);
    if (next >= flagged) break;
    first = next;
    pos += aLength;
  }
  return scan<true, kStopAtMatch>(text, pos, size, first);
}

SpanDfa::Answer SpanDfa::hasMatch(std::string_view text, size_t from) const {
  return scanForward<true>(text, from).answer;
}

SpanDfa::Found SpanDfa::matchEnd(std::string_view text, size_t from) const {
  return scanForward<false>(text, from);
}

SpanDfa::Found SpanDfa::matchStart(std::string_view text, size_t from, size_t end) const {
  return scan<false, false>(text, from, end, initial_[backwardContext(lookaheadAt(text, end))]);
}

SpanSearch findSpan(const Program& program, std::string_view text, size_t from) {
  const SpanDfa::Found end = program.endDfa->matchEnd(text, from);
  if (end.answer != SpanDfa::Answer::kMatch) return {end.answer, {}};
  const SpanDfa::Found start = program.startDfa->matchStart(text, from, end.position);
  // A match ends there, so one begins: anything else would be a fault, left to the engines.
  if (start.answer != SpanDfa::Answer::kMatch) return {SpanDfa::Answer::kUnknown, {}};
  return {SpanDfa::Answer::kMatch, {start.position, end.position}};
}

}  // namespace tv::regex
