/*
 * Walks a text backwards over sets of consuming states to tell a forward search where matches
 * begin and which threads can still reach Match. ReachTables inverts the program's empty edges;
 * ReachFilter interns the sets it meets as numbered states. walkBack drives stepBack, which reads
 * a transition from table_ or builds it with propagate and then stateBefore, in that order because
 * the second reads the live_ set the first leaves. loadBlockOf makes such a walk to fill records_
 * before nextBegin scans them.
 */
#include "regex/reach_filter.h"

#include <algorithm>
#include <memory>

#include "regex/text_input.h"
#include "unicode/utf8.h"

namespace tv::regex {

namespace {

// A block keeps 4 bytes of records per byte of text and at worst one new state per position;
// this bounds both together.
constexpr size_t kBlockBudgetBytes = 1 << 20;
// With 100 instructions and 10 groups a state costs 40 + 40 + 64 = 144 bytes, so the budget
// divided by 148 gives 7084 positions. Costly states still get 256, even past the budget.
constexpr size_t kMinBlockPositions = 256;
constexpr size_t kMaxBlockPositions = 1 << 16;

bool has(const uint64_t* set, uint32_t pc) {
  return (set[pc >> 6] >> (pc & 63)) & 1;
}

void insert(uint64_t* set, uint32_t pc) {
  set[pc >> 6] |= uint64_t{1} << (pc & 63);
}

// What a cached state costs besides its set and its row: its key and its place in the map.
constexpr size_t kStateOverhead = 64;

// The character that ends at `pos` (pos > 0, a character boundary): where it begins, and its
// code point as the engines read it.
struct CharBefore {
  size_t begin;
  char32_t codePoint;
};

CharBefore charBefore(std::string_view text, size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos - 1]);
  if (byte < 0x80) return {pos - 1, byte};
  const unicode::DecodedChar decoded = unicode::decodeUtf8Before(text, pos);
  if (decoded.length == 0) return {pos - 1, kInvalidChar};
  return {pos - decoded.length, decoded.codePoint};
}

}  // namespace

// A counting sort groups the empty edges by target: count them, turn the counts into offsets, then
// place each source. With four instructions and the edges 0 to 1, 0 to 2 and 3 to 1, predStart
// becomes 0, 0, 2, 3, 3, so preds[0] and preds[1] lead to state 1 and preds[2] to state 2.
ReachTables::ReachTables(const Program& program)
    : alphabet(program.columns().alphabet),
      groups(program.columns().groups),
      groupOf(program.columns().groupOf) {
  const std::vector<Inst>& insts = program.insts;
  predStart.assign(insts.size() + 1, 0);
  // Every operation is named, so that a new one cannot slip past the backward walk.
  const auto forEachEmptyEdge = [&](auto edge) {
    for (uint32_t pc = 0; pc < insts.size(); ++pc) {
      const Inst& inst = insts[pc];
      switch (inst.op) {
        case Op::Split:
          edge(pc, inst.arg);
          edge(pc, inst.out);
          break;
        case Op::Jump:
        case Op::Assert:
          edge(pc, inst.out);
          break;
        case Op::Char:
        case Op::Class:
        case Op::Match:
          break;
      }
    }
  };
  forEachEmptyEdge([&](uint32_t, uint32_t to) { ++predStart[to + 1]; });
  for (size_t pc = 0; pc < insts.size(); ++pc) predStart[pc + 1] += predStart[pc];
  preds.resize(predStart.back());
  std::vector<uint32_t> filled(predStart.begin(), predStart.end() - 1);
  forEachEmptyEdge([&](uint32_t pc, uint32_t to) { preds[filled[to]++] = pc; });
  for (uint32_t pc = 0; pc < insts.size(); ++pc) {
    if (insts[pc].op == Op::Char || insts[pc].op == Op::Class) consuming.push_back(pc);
    if (insts[pc].op == Op::Match) matchStates.push_back(pc);
  }
}

ReachFilter::ReachFilter(const Program& program, std::string_view text, size_t from,
                         ReachLimits limits)
    : program_(program),
      text_(text),
      limits_(limits),
      words_((program.insts.size() + 63) / 64),
      tables_(&program.reachTables()) {
  stateBytes_ = (2 * words_ + 1) * sizeof(uint64_t) + tables_->groups.size() * sizeof(uint32_t) +
                kStateOverhead;
  blockLength_ = limits.blockPositions != 0
                     ? limits.blockPositions
                     : std::clamp(kBlockBudgetBytes / (sizeof(uint32_t) + stateBytes_),
                                  kMinBlockPositions, kMaxBlockPositions);
  live_.resize(words_);
  queue_.reserve(program.insts.size());

  blockStarts_.push_back(from);
  if (text.size() - from + 1 > blockLength_) {
    // The first pass keeps the state at every block start, from the last block down.
    walkBack(endKey(), text.size(), from, 0, false);
    // The walk finds block starts from the highest down, while `from` is already first and stays
    // there. Afterwards boundaryKeys_[i] is the state at blockStarts_[i + 1].
    std::reverse(blockStarts_.begin() + 1, blockStarts_.end());
    std::reverse(boundaryKeys_.begin(), boundaryKeys_.end());
  }
}

ReachFilter::~ReachFilter() = default;

size_t ReachFilter::KeyHash::operator()(const Key& key) const {
  uint64_t hash = 0x9E3779B97F4A7C15ull;
  for (uint64_t word : key) {
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  return static_cast<size_t>(hash);
}

ReachFilter::Key ReachFilter::endKey() const {
  Key key(words_ + 1, 0);
  key.back() = BeforeEnd;
  return key;
}

ReachFilter::Key ReachFilter::keyOf(uint32_t state) const {
  Key key(setOf(state), setOf(state) + words_);
  key.push_back(lookaheads_[state]);
  return key;
}

// The id indexes lookaheads_ and the rows of sets_ and table_, so all three grow together. Growth
// may move their storage: a pointer from setOf, or a reference into table_, must not be kept
// across this call.
uint32_t ReachFilter::intern(const Key& key) {
  if (const auto it = ids_.find(key); it != ids_.end()) return it->second;
  const auto id = static_cast<uint32_t>(lookaheads_.size());
  sets_.insert(sets_.end(), key.begin(), key.end() - 1);
  lookaheads_.push_back(static_cast<Lookahead>(key.back()));
  table_.resize(table_.size() + tables_->groups.size(), kUnbuilt);
  ids_.emplace(key, id);
  cacheBytes_ += stateBytes_;
  return id;
}

// Every id given out before becomes meaningless, those in records_ included; a state still needed
// has to be saved with keyOf first.
void ReachFilter::clearCache() {
  ids_.clear();
  sets_.clear();
  lookaheads_.clear();
  table_.clear();
  cacheBytes_ = 0;
}

// live_ doubles as the visited mark, so an instruction is queued at most once and cycles of empty
// edges end. Match instructions are seeded whatever the set holds, since a match may end at this
// position.
template <typename Holds>
void ReachFilter::propagate(const uint64_t* set, Holds holds) {
  const std::vector<Inst>& insts = program_.insts;
  std::copy(set, set + words_, live_.begin());
  queue_.clear();
  for (uint32_t pc : tables_->consuming) {
    if (has(set, pc)) queue_.push_back(pc);
  }
  for (uint32_t pc : tables_->matchStates) {
    insert(live_.data(), pc);
    queue_.push_back(pc);
  }
  // Backwards along the empty edges: a state is live when an edge it may take leads to one.
  for (size_t next = 0; next < queue_.size(); ++next) {
    const uint32_t reached = queue_[next];
    for (uint32_t i = tables_->predStart[reached]; i < tables_->predStart[reached + 1]; ++i) {
      const uint32_t pred = tables_->preds[i];
      if (has(live_.data(), pred)) continue;
      const Inst& inst = insts[pred];
      if (inst.op == Op::Assert && !holds(inst.assertion)) continue;
      insert(live_.data(), pred);
      queue_.push_back(pred);
    }
  }
}

// Take 0: Char a to 1, 1: Char b to 2, 2: Match, and the text "ab". At the end only 2 is live, so
// reading b back gives the set {1}; propagating that makes 1 and 2 live, and reading a gives {0}.
uint32_t ReachFilter::stateBefore(char32_t c, Lookahead after) {
  key_.assign(words_ + 1, 0);
  key_.back() = after;
  for (uint32_t pc : tables_->consuming) {
    const Inst& inst = program_.insts[pc];
    if (!has(live_.data(), inst.out)) continue;
    const bool consumes =
        inst.op == Op::Char ? c == inst.arg : program_.classes[inst.arg].matches(c);
    if (consumes) insert(key_.data(), pc);
  }
  return intern(key_);
}

bool ReachFilter::beginsAt(uint32_t state, size_t pos) {
  propagate(setOf(state),
            [&](Assertion assertion) { return assertionHolds(assertion, text_, pos); });
  return has(live_.data(), program_.start);
}

// `beginsHere` concerns the position left, not the one arrived at: assertions there also look at
// the character behind, which is the one being read. The group supplies that side and the state's
// lookahead the other, so the answer can be cached with the transition. State 5 with a match
// beginning is stored as 11.
uint32_t ReachFilter::stepBack(uint32_t state, size_t& pos, bool& beginsHere) {
  const auto byte = static_cast<unsigned char>(text_[pos - 1]);
  size_t group;
  size_t begin = pos - 1;
  if (byte < DfaAlphabet::kAsciiColumns) [[likely]] {
    group = tables_->groupOf[byte];
  } else {
    const CharBefore c = charBefore(text_, pos);
    begin = c.begin;
    if (!tables_->alphabet.coversNonAscii()) {
      // Through the program, with what the text has around the position.
      beginsHere = beginsAt(state, pos);
      pos = begin;
      return stateBefore(c.codePoint, lookaheadAt(text_, begin));
    }
    group = tables_->groupOf[tables_->alphabet.columnOf(c.codePoint)];
  }
  const size_t slot = size_t{state} * tables_->groups.size() + group;
  uint32_t entry = table_[slot];
  if (entry == kUnbuilt) {
    const ColumnGroup& columns = tables_->groups[group];
    const Lookahead after = lookaheads_[state];
    propagate(setOf(state),
              [&](Assertion assertion) { return holds(assertion, columns.context, after); });
    const bool begins = has(live_.data(), program_.start);
    entry = stateBefore(columns.member, columns.after) << 1 | static_cast<uint32_t>(begins);
    table_[slot] = entry;
  }
  beginsHere = entry & 1;
  pos = begin;
  return entry >> 1;
}

void ReachFilter::walkBack(const Key& top, size_t topPos, size_t bottom, size_t limit,
                           bool record) {
  uint32_t state = intern(top);
  // The end of the text counts as a position. For 1000 ASCII bytes from 0 and blocks of 256, the
  // starts kept are 745, 489 and 233, leaving 233 positions to the first block. A start that would
  // fall inside a character moves down to where the character begins.
  size_t nextStart = topPos + 1 > blockLength_ ? topPos + 1 - blockLength_ : 0;
  for (size_t pos = topPos; pos != bottom;) {
    if (!record && cacheFull()) {
      const Key kept = keyOf(state);
      clearCache();
      state = intern(kept);
    }
    size_t before = pos;
    bool beginsHere;
    const uint32_t next = stepBack(state, before, beginsHere);
    // A block filled from the start of the next one begins its walk at a position of that next
    // block, which gets no record here.
    if (record && pos < limit) {
      records_[pos - blockBegin_] = state << 1 | static_cast<uint32_t>(beginsHere);
    }
    if (!record && before <= nextStart && before > bottom) {
      blockStarts_.push_back(before);
      boundaryKeys_.push_back(keyOf(next));
      nextStart = before > blockLength_ ? before - blockLength_ : 0;
    }
    state = next;
    pos = before;
  }
  // No step leaves from `bottom`, so whether a match begins there is worked out separately.
  if (record && bottom < limit) {
    records_[bottom - blockBegin_] = state << 1 | static_cast<uint32_t>(beginsAt(state, bottom));
  }
}

void ReachFilter::loadBlockOf(size_t pos) {
  size_t block = block_ == SIZE_MAX ? 0 : block_;
  while (block + 1 < blockStarts_.size() && blockStarts_[block + 1] <= pos) ++block;
  block_ = block;
  const bool last = block + 1 == blockStarts_.size();
  blockBegin_ = blockStarts_[block];
  blockEnd_ = last ? text_.size() + 1 : blockStarts_[block + 1];
  // Bytes inside a character keep 0, whose low bit makes nextBegin pass over them.
  records_.assign(blockEnd_ - blockBegin_, 0);
  // The block's states stay in the cache while the forward walk reads its records.
  if (cacheFull()) clearCache();
  // The key can be moved out because positions never go back, so a block is filled at most once.
  const Key top = last ? endKey() : std::move(boundaryKeys_[block]);
  walkBack(top, last ? text_.size() : blockEnd_, blockBegin_, blockEnd_, true);
}

size_t ReachFilter::nextBegin(size_t pos) {
  while (pos <= text_.size()) {
    if (pos >= blockEnd_) loadBlockOf(pos);
    for (; pos < blockEnd_; ++pos) {
      if (records_[pos - blockBegin_] & 1) return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace tv::regex
