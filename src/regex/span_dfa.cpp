#include "regex/span_dfa.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "regex/dfa_scan.h"
#include "regex/dfa_states.h"
#include "regex/program.h"
#include "regex/text_input.h"
#include "unicode/utf8.h"

namespace tv::regex {

namespace {

// Limits that keep building cheap and the tables small. Building costs about one unit of work
// per NFA state visited; the budget is milliseconds.
constexpr size_t kMaxStates = 4096;
constexpr size_t kMaxInsts = 2000;
constexpr size_t kMaxTableBytes = 512 * 1024;
constexpr size_t kMaxBuildWork = 1'000'000;

}  // namespace

class SpanDfaBuilder {
 public:
  SpanDfaBuilder(const Program& program, SpanDfa::Kind kind)
      : stepper_(program, kind == SpanDfa::Kind::FindEnd),
        columns_(program.columns()),
        groups_(columns_.groups) {}

  std::optional<SpanDfa> run() {
    for (size_t context = 0; context < kContextCount; ++context) {
      const std::optional<uint32_t> id = intern(stepper_.initial(static_cast<Context>(context)));
      if (!id) return std::nullopt;
      initialIds_[context] = *id;
    }
    for (size_t done = 0; done < keys_.size(); ++done) {
      if (!fill(done)) return std::nullopt;
    }
    if (!link()) return std::nullopt;
    dfa_.alphabet_ = columns_.alphabet;
    return std::move(dfa_);
  }

 private:
  std::optional<uint32_t> intern(DfaKey key) {
    auto [it, added] = ids_.try_emplace(key, static_cast<uint32_t>(keys_.size()));
    if (added) {
      if (keys_.size() >= kMaxStates) return std::nullopt;
      keys_.push_back(std::move(key));
    }
    return it->second;
  }

  bool fill(size_t index) {
    const DfaKey key = keys_[index];
    if (stepper_.work() > kMaxBuildWork) return false;
    const size_t width = groups_.size();
    entries_.resize((index + 1) * width);
    std::vector<uint32_t> closed[kLookaheadCount];
    bool matchedBefore[kLookaheadCount];
    uint8_t matches = 0;
    for (size_t after = 0; after < kLookaheadCount; ++after) {
      const auto lookahead = static_cast<Lookahead>(after);
      matchedBefore[after] = stepper_.close(key, lookahead, closed[after]);
      if (matchedBefore[after]) matches |= lookaheadBit(lookahead);
    }
    dfa_.matchesBefore_.push_back(matches);

    // Columns that every instruction treats alike step alike: one step per group.
    for (size_t g = 0; g < width; ++g) {
      const ColumnGroup& group = groups_[g];
      DfaKey stepped = stepper_.step(key, closed[group.after], matchedBefore[group.after], group);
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
    dfa_.groupOf_ = columns_.groupOf;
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
    for (size_t context = 0; context < kContextCount; ++context) {
      dfa_.initial_[context] = reinterpret_cast<SpanDfa::Row>(address(initialIds_[context]));
    }
    // The initial states were interned first, so they are the states 0 to the largest of
    // their ids.
    const uint32_t lastInitial = *std::max_element(std::begin(initialIds_), std::end(initialIds_));
    dfa_.startsEnd_ = reinterpret_cast<SpanDfa::Row>(address(lastInitial + 1));
    dfa_.flagged_ = reinterpret_cast<SpanDfa::Row>(address(states));
    dfa_.stopped_ = reinterpret_cast<SpanDfa::Row>(address(stopped));
    dfa_.stoppedAtMatch_ = reinterpret_cast<SpanDfa::Row>(address(stopped + 1));
    return true;
  }

  // Entries while building: the next state and these flags.
  static constexpr uint32_t kMatchBit = 1u << 30;  // a match ends before this byte
  static constexpr uint32_t kDeadBit = 1u << 31;   // no thread survives this byte
  static constexpr uint32_t kStateMask = kMatchBit - 1;

  DfaStepper stepper_;
  const DfaColumns& columns_;
  const std::vector<ColumnGroup>& groups_;
  std::vector<uint32_t> entries_;  // state * groups_.size() + column group -> entry
  uint32_t initialIds_[kContextCount] = {};
  SpanDfa dfa_;
  std::map<DfaKey, uint32_t> ids_;
  std::vector<DfaKey> keys_;
};

std::optional<SpanDfa> SpanDfa::build(const Program& program, Kind kind) {
  if (program.insts.size() > kMaxInsts) return std::nullopt;
  std::optional<SpanDfa> dfa = SpanDfaBuilder(program, kind).run();
  if (!dfa || kind != Kind::FindEnd) return dfa;
  const Prefilter& prefilter = program.prefilter;
  if (prefilter.useFirstBytes) dfa->starts_ = StartSet::of(prefilter.firstBytes);
  dfa->window_ = LiteralWindow::of(prefilter);
  return dfa;
}

size_t SpanDfa::stateOf(Row row) const {
  const auto index = static_cast<size_t>(row - table_.data()) / rowWidth_;
  return index < stateCount() ? index : copyOf_[index - stateCount()];
}

// The span DFA's table for scanRows (dfa_scan.h): an entry is the next row's address, and rows
// from `flagged` on stand for more than a state.
struct SpanDfa::Rows {
  using Row = SpanDfa::Row;
  const SpanDfa& dfa;
  const DfaAlphabet& alphabet = dfa.alphabet_;
  const uint8_t* groupOf = dfa.groupOf_.data();
  Row flagged = dfa.flagged_;

  static Row entry(Row row, size_t group) { return reinterpret_cast<Row>(row[group]); }
  bool plain(Row next) const { return next < flagged; }
  static Row follow(Row next) { return next; }
  DfaStep settle(Row& row, Row next, size_t /*group*/, size_t /*bytesRead*/) const {
    if (next < flagged) {
      row = next;
      return StepOn;
    }
    if (next == dfa.stopped_) return StopHere;
    if (next == dfa.stoppedAtMatch_) return DfaStep(MatchBefore | StopHere);
    row = next;
    return MatchBefore;
  }
  bool matchesBefore(Row row, Lookahead after) const {
    return dfa.matchesBefore_[dfa.stateOf(row)] & lookaheadBit(after);
  }
};

template <bool Forward, bool kStopAtMatch>
SpanDfa::Found SpanDfa::scan(std::string_view text, size_t from, size_t end, Row row) const {
  return scanRows<Forward, kStopAtMatch>(Rows{*this}, text, from, end, row);
}

bool SpanDfa::isStart(Row row) const {
  return row < startsEnd_;
}

// The first position at or after `pos` (a character boundary) where a match can begin, or
// npos.
size_t SpanDfa::nextCandidate(std::string_view text, size_t pos,
                              LiteralWindow::Cursor& cursor) const {
  return window_.usable() ? window_.next(text, pos, starts_, cursor) : starts_.next(text, pos);
}

// Starts at the first position where a match can begin, and whenever no attempt is alive any
// more (the start state again) jumps to the next one: the bytes in between cannot begin a
// match, and the start state's row for the character before the candidate is where reading
// every byte would have been. A candidate right after the start state is read on in place
// (the row is already that of its context). A match, the end, or a character the DFAs give
// up at hands the rest to the plain scan, from the same state.
template <bool kStopAtMatch>
SpanDfa::Found SpanDfa::scanFromCandidates(std::string_view text, size_t from) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  const Row flagged = flagged_;
  const uint8_t* groupOf = groupOf_.data();
  // The context of a candidate, inline when the byte before it is ASCII.
  const auto initialAt = [&](size_t at) {
    return initial_[at > 0 && bytes[at - 1] < 0x80 ? contextAfter(bytes[at - 1])
                                                   : contextBefore(text, at)];
  };
  LiteralWindow::Cursor cursor;
  size_t pos = nextCandidate(text, from, cursor);
  if (pos == std::string_view::npos) return {Answer::NoMatch, 0};
  Row row = initialAt(pos);
  size_t jumps = 0;
  while (pos < size) {
    size_t length = 1;
    Row next;
    if (bytes[pos] < DfaAlphabet::kAsciiColumns) [[likely]] {
      next = reinterpret_cast<Row>(row[groupOf[bytes[pos]]]);
    } else {
      const DfaChar c = dfaGroupAt<true>(alphabet_, groupOf, text, from, pos);
      if (c.length == 0) break;
      next = reinterpret_cast<Row>(row[c.group]);
      length = c.length;
    }
    if (next >= flagged) break;
    row = next;
    pos += length;
    if (isStart(row)) {
      const size_t candidate = nextCandidate(text, pos, cursor);
      if (candidate == std::string_view::npos) return {Answer::NoMatch, 0};
      if (candidate == pos) continue;
      // Where candidates lie close together, the jumps cost more than reading every byte.
      if (++jumps > kDenseJumps && candidate - from < jumps * kDenseGap) {
        return scanTwoChains<kStopAtMatch>(text, candidate);
      }
      pos = candidate;
      row = initialAt(pos);
    }
  }
  return scan<true, kStopAtMatch>(text, pos, size, row);
}

template <bool kStopAtMatch>
SpanDfa::Found SpanDfa::scanForward(std::string_view text, size_t from) const {
  if (starts_.usable() || window_.usable()) return scanFromCandidates<kStopAtMatch>(text, from);
  return scanTwoChains<kStopAtMatch>(text, from);
}

// One step costs the latency of one load, and the next step needs its result; two chains of
// steps over the two halves of the text overlap their loads. The second chain begins afresh in
// the middle, so it misses matches that begin in the first half: the first chain reads on past
// the middle until no attempt that began before is alive (the start state again). Then the
// second chain's answer is the answer; if the first chain meets a match first, its own is. A
// chain stops at the first byte that is not plain (non-ASCII, a match, the end) and goes on
// alone.
template <bool kStopAtMatch>
SpanDfa::Found SpanDfa::scanTwoChains(std::string_view text, size_t from) const {
  const size_t size = text.size();
  Row first = initial_[contextBefore(text, from)];
  if (size - from < kTwoChainLength) return scan<true, kStopAtMatch>(text, from, size, first);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t middle = from + (size - from) / 2;
  while (middle < size && unicode::isContinuationByte(bytes[middle])) ++middle;  // to a boundary
  Row second = initial_[contextBefore(text, middle)];
  const Row flagged = flagged_;
  const uint8_t* groupOf = groupOf_.data();
  // The column group of the character at `at` and its length; false when the DFAs give up on
  // it.
  const auto group = [&](size_t at, size_t& index, size_t& length) {
    const DfaChar c = dfaGroupAt<true>(alphabet_, groupOf, text, from, at);
    index = c.group;
    length = c.length;
    return c.length != 0;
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
  return scanRows<false, false>(Rows{*this}, text, from, end,
                                initial_[backwardContext(lookaheadAt(text, end))]);
}

std::optional<SpanDfas> SpanDfas::build(const Program& program) {
  if (!program.reversed) return std::nullopt;
  std::optional<SpanDfa> end = SpanDfa::build(program, SpanDfa::Kind::FindEnd);
  if (!end) return std::nullopt;
  std::optional<SpanDfa> start = SpanDfa::build(*program.reversed, SpanDfa::Kind::FindStart);
  if (!start) return std::nullopt;
  return SpanDfas{std::move(*end), std::move(*start), program.prefilter.fixedCharacters};
}

SpanSearch SpanDfas::find(std::string_view text, size_t from) const {
  const SpanDfa::Found found = end.matchEnd(text, from);
  if (found.answer != SpanDfa::Answer::Match) return {found.answer, {}};
  // Where every match holds the same number of characters and those before the end are
  // ASCII, the match begins that many bytes back, with no backward scan.
  const size_t fixed = fixedCharacters;
  if (fixed != Prefilter::kNoBound && found.position - from >= fixed &&
      unicode::isAscii(text.substr(found.position - fixed, fixed))) {
    return {SpanDfa::Answer::Match, {found.position - fixed, found.position}, found.readTo};
  }
  const SpanDfa::Found begin = start.matchStart(text, from, found.position);
  // A match ends there, so one begins: anything else would be a fault, left to the engines.
  if (begin.answer != SpanDfa::Answer::Match) return {SpanDfa::Answer::Unknown, {}};
  return {SpanDfa::Answer::Match, {begin.position, found.position}, found.readTo};
}

}  // namespace tv::regex
