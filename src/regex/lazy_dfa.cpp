/*
 * Runs a DFA whose states are built as the text calls for them, within a memory budget. A scan
 * takes its first row from initialRow and lets scanRows follow the table through Rows; at an
 * unbuilt entry, settle calls build, which steps the set of NFA states and interns the result. The
 * states, their NFA sets, the table and the hash index are emptied together by clear, so a row
 * number kept across it is stale. For a span, a forward scan finds the end and a scan of the
 * reversed program then finds the start.
 */
#include "regex/lazy_dfa.h"

#include <algorithm>

#include "regex/dfa_scan.h"
#include "regex/program.h"

namespace tv::regex {

namespace {

constexpr uint32_t kNoRow = UINT32_MAX;
constexpr size_t kNoClearYet = SIZE_MAX;
// The index is kept at most half full, so that a probe meets an empty slot within a few steps.
constexpr size_t kMinIndexSlots = 16;

// A state's matchesBefore bits are built per Lookahead on first need: above each lookaheadBit,
// whether it is known yet.
constexpr uint8_t knownBit(Lookahead after) {
  // The known bits lie above the answers, so a zero byte means that nothing is known yet, not that
  // no match ends here.
  return static_cast<uint8_t>(lookaheadBit(after) << kLookaheadCount);
}
static_assert(2 * kLookaheadCount <= 8, "both sets of bits fit in matchesBefore");

template <typename T>
size_t capacityBytes(const std::vector<T>& items) {
  return items.capacity() * sizeof(T);
}

size_t hashOf(Context context, bool matched, const uint32_t* states, size_t count) {
  uint64_t hash = (uint64_t{context} << 1 | matched) * 0x9E3779B97F4A7C15ull;
  // The order of the states counts, as it does in holds(): {3, 5} and {5, 3} are different keys.
  for (size_t i = 0; i < count; ++i) hash = (hash ^ states[i]) * 0x100000001B3ull;
  // Folds high bits into the low ones, since the index mask keeps only the low ones.
  return static_cast<size_t>(hash ^ (hash >> 29));
}

size_t hashOf(const DfaKey& key) {
  return hashOf(key.context, key.matched, key.states.data(), key.states.size());
}

}  // namespace

LazyDfa::LazyDfa(const Program& program, SpanDfa::Kind kind, LazyDfaLimits limits,
                 LazyDfaMemory* memory)
    : program_(program),
      limits_(limits),
      ownMemory_(memory ? nullptr : std::make_unique<LazyDfaMemory>(limits.cacheBytes)),
      memory_(memory ? memory : ownMemory_.get()),
      stepper_(program, kind == SpanDfa::Kind::FindEnd),
      columns_(program.columns()),
      rowWidth_(static_cast<uint32_t>(columns_.groups.size())) {
  std::fill(std::begin(initial_), std::end(initial_), kNoRow);
  // A state holds each NFA state at most once, so the scratch never grows past this.
  key_.states.reserve(program.insts.size());
  consuming_.reserve(program.insts.size());
  // The columns are the program's, shared by every thread.
  fixedBytes_ =
      sizeof(LazyDfa) + stepper_.bytes() + capacityBytes(key_.states) + capacityBytes(consuming_);
  account();
}

LazyDfa::~LazyDfa() {
  // Members are destroyed after this body, so ownMemory_ still exists when the bytes are given
  // back.
  memory_->remove(bytes_);
}

void LazyDfa::account() {
  // Capacities are counted, not sizes, so clear(), which frees nothing, need not call this. The
  // amount reported last time is withdrawn before the new one is added.
  const size_t now = fixedBytes_ + capacityBytes(table_) + capacityBytes(states_) +
                     capacityBytes(nfaStates_) + capacityBytes(index_);
  memory_->remove(bytes_);
  memory_->add(now);
  bytes_ = now;
}

// Grows `items` to hold `needed` items if it must: by doubling where the budget has room for
// that, else by what it has room for.
template <typename T>
bool LazyDfa::grow(std::vector<T>& items, size_t needed) {
  const size_t capacity = items.capacity();
  if (needed <= capacity) return true;
  const size_t used = memory_->used();
  const size_t room = used < memory_->limit() ? (memory_->limit() - used) / sizeof(T) : 0;
  // With a capacity of 100 and room for 40 more, needing 101 gives min(200, 140) = 140; needing
  // 150 would take 50 more and is refused.
  const size_t grown = std::max(needed, std::min(2 * capacity, capacity + room));
  if (grown - capacity > room) return false;
  items.reserve(grown);
  account();
  return true;
}

void LazyDfa::rehash(size_t slots) {
  std::vector<uint32_t> index(slots, kEmptySlot);
  const size_t mask = slots - 1;
  for (uint32_t state = 0; state < states_.size(); ++state) {
    const StateRecord& record = states_[state];
    // This must give the same hash as intern() computes from the whole key, or probe() would start
    // elsewhere and miss the state. Keys are not compared here, as the states are already
    // distinct.
    size_t at =
        hashOf(record.context, record.matched, nfaStates_.data() + record.begin, record.count) &
        mask;
    while (index[at] != kEmptySlot) at = (at + 1) & mask;
    index[at] = state;
  }
  index_.swap(index);
  account();
}

bool LazyDfa::makeRoom(size_t nfaStates) {
  const size_t states = states_.size() + 1;
  // Eight states fit in 16 slots; a ninth makes 2 * 9 = 18 > 16, so the index doubles to 32.
  size_t slots = std::max(index_.size(), kMinIndexSlots);
  while (2 * states > slots) slots *= 2;
  if (slots != index_.size()) {
    const size_t used = memory_->used();
    const size_t extra = (slots - index_.capacity()) * sizeof(uint32_t);
    if (slots > index_.capacity() && used + extra > memory_->limit()) return false;
    rehash(slots);
  }
  // When a later vector does not fit, the earlier ones keep their new capacity, but no size has
  // changed, so the states stay consistent.
  return grow(states_, states) && grow(nfaStates_, nfaStates_.size() + nfaStates) &&
         grow(table_, states * rowWidth_);
}

void LazyDfa::clear() {
  states_.clear();
  nfaStates_.clear();
  table_.clear();
  std::fill(index_.begin(), index_.end(), kEmptySlot);
  // The initial rows are forgotten too, as the same numbers will soon belong to other states.
  std::fill(std::begin(initial_), std::end(initial_), kNoRow);
  ++clears_;
}

bool LazyDfa::holds(uint32_t state, const DfaKey& key) const {
  const StateRecord& record = states_[state];
  return record.context == key.context && record.matched == key.matched &&
         record.count == key.states.size() &&
         std::equal(key.states.begin(), key.states.end(), nfaStates_.begin() + record.begin);
}

size_t LazyDfa::probe(const DfaKey& key, size_t hash) const {
  // The length is a power of two, so the mask acts as a modulo. The index must not be empty: the
  // mask would then be all ones, which is why intern() checks first.
  const size_t mask = index_.size() - 1;
  size_t at = hash & mask;
  while (index_[at] != kEmptySlot && !holds(index_[at], key)) at = (at + 1) & mask;
  return at;
}

void LazyDfa::loadKey(uint32_t row) {
  const StateRecord& record = states_[row / rowWidth_];
  const auto begin = nfaStates_.begin() + record.begin;
  key_.states.assign(begin, begin + record.count);
  key_.context = record.context;
  key_.matched = record.matched;
}

uint32_t LazyDfa::intern(const DfaKey& key, uint32_t* current, size_t bytesRead) {
  const size_t hash = hashOf(key);
  if (!index_.empty()) {
    const uint32_t found = index_[probe(key, hash)];
    if (found != kEmptySlot) return found * rowWidth_;
  }
  // Idle DFAs are asked for memory only when the state does not fit, and dropping this DFA's own
  // states comes last. The first drop of a search is not judged; after it, with a minimum of 10
  // bytes per state and 500 states, fewer than 5000 bytes read since the last drop means giving
  // up.
  if (!makeRoom(key.states.size()) && !(memory_->reclaimIdle() && makeRoom(key.states.size()))) {
    // Thrashing: the states built since they were last dropped served too few bytes each.
    if (readAtClear_ != kNoClearYet &&
        bytesRead - readAtClear_ < limits_.minBytesPerState * states_.size()) {
      return kGiveUp;
    }
    clear();
    readAtClear_ = bytesRead;
    // The caller is still stepping from the state in key_, so that state is interned again first
    // and its new row handed back. The null argument keeps this inner call from doing the same
    // again.
    if (current) {
      *current = intern(key_, nullptr, bytesRead);
      if (*current == kGiveUp) return kGiveUp;
    }
    if (!makeRoom(key.states.size())) return kGiveUp;  // not even two states fit
  }
  const auto id = static_cast<uint32_t>(states_.size());
  // Rows must stay below the flag bits, since an entry holds both in one word.
  if (size_t{id + 1} * rowWidth_ > kRowMask) return kGiveUp;
  // makeRoom() made every allocation: nothing below fails.
  states_.push_back({static_cast<uint32_t>(nfaStates_.size()),
                     static_cast<uint32_t>(key.states.size()), key.context, key.matched, 0});
  nfaStates_.insert(nfaStates_.end(), key.states.begin(), key.states.end());
  table_.resize(table_.size() + rowWidth_, kUnbuilt);
  // The slot is looked up afresh because makeRoom() may have rehashed the index, or clear()
  // emptied it, since the first probe.
  index_[probe(key, hash)] = id;
  return id * rowWidth_;
}

uint32_t LazyDfa::initialRow(Context context, size_t bytesRead) {
  if (initial_[context] == kNoRow) {
    const uint32_t row = intern(stepper_.initial(context), nullptr, bytesRead);
    if (row == kGiveUp) return kGiveUp;
    // Stored only after intern() returns, since a drop inside it resets initial_.
    initial_[context] = row;
  }
  return initial_[context];
}

uint32_t LazyDfa::build(uint32_t& row, size_t group, size_t bytesRead) {
  const ColumnGroup& columns = columns_.groups[group];
  // Besides feeding the stepper, this leaves the current state in key_, where intern() finds it if
  // it has to drop the states.
  loadKey(row);
  const bool matched = stepper_.close(key_, columns.after, consuming_);
  const DfaKey next = stepper_.step(key_, consuming_, matched, columns);
  uint32_t entry = matched ? kMatchBit : 0;
  // An empty set gets no row of its own; the flag alone ends the scan. Such an entry has zero row
  // bits, so it cannot equal kUnbuilt or kGiveUp, which have both flags set too.
  if (next.states.empty()) {
    entry |= kDeadBit;
  } else {
    const uint32_t target = intern(next, &row, bytesRead);
    if (target == kGiveUp) return kGiveUp;
    entry |= target;
  }
  // `row` is read after intern(), which may have moved it. A match before the character and a next
  // row of 24 are stored as kMatchBit | 24.
  table_[row + group] = entry;
  return entry;
}

bool LazyDfa::matchesBefore(uint32_t row, Lookahead after) {
  uint8_t& bits = states_[row / rowWidth_].matchesBefore;
  if (!(bits & knownBit(after))) {
    loadKey(row);
    const bool matched = stepper_.close(key_, after, consuming_);
    // The known bit is set whatever the answer, so that a negative one is not worked out again.
    bits |= knownBit(after) | (matched ? lookaheadBit(after) : 0);
  }
  return bits & lookaheadBit(after);
}

// The lazy DFA's table for scanRows (dfa_scan.h): an entry is the next row's index with flags,
// or kUnbuilt until settle() builds it. Building may move the table and the current row.
struct LazyDfa::Rows {
  using Row = uint32_t;
  LazyDfa& dfa;
  const DfaAlphabet& alphabet = dfa.columns_.alphabet;
  const uint8_t* groupOf = dfa.columns_.groupOf.data();
  const uint32_t* table = dfa.table_.data();

  uint32_t entry(Row row, size_t group) const { return table[row + group]; }
  // Both flags and kUnbuilt are at or above kMatchBit, so one comparison rules out all the special
  // cases, and follow() can use the entry as a row unmasked.
  static bool plain(uint32_t entry) { return entry < kMatchBit; }  // kUnbuilt is not
  static Row follow(uint32_t entry) { return entry; }
  DfaStep settle(Row& row, uint32_t next, size_t group, size_t bytesRead) {
    if (next == kUnbuilt) {
      next = dfa.build(row, group, bytesRead);
      // Tested before the flags are read, because kGiveUp has both of them set.
      if (next == kGiveUp) return GiveUp;
      // Interning a state can reallocate the table, which would leave the old pointer dangling.
      table = dfa.table_.data();
    }
    const DfaStep matched = next & kMatchBit ? MatchBefore : StepOn;
    if (next & kDeadBit) return DfaStep(matched | StopHere);
    row = next & kRowMask;
    return matched;
  }
  bool matchesBefore(Row row, Lookahead after) { return dfa.matchesBefore(row, after); }
};

// As SpanDfa::scan; `before` is the context before the first character read.
template <bool Forward, bool kStopAtMatch>
SpanDfa::Found LazyDfa::scan(std::string_view text, size_t from, size_t end, Context before) {
  // Byte counts start again with each search, so a drop in an earlier one says nothing about this
  // one's progress. The states themselves are kept.
  readAtClear_ = kNoClearYet;
  const uint32_t row = initialRow(before, 0);
  if (row == kGiveUp) return {SpanDfa::Answer::Unknown, 0};
  return scanRows<Forward, kStopAtMatch>(Rows{*this}, text, from, end, row);
}

SpanDfa::Answer LazyDfa::hasMatch(std::string_view text, size_t from) {
  return scan<true, true>(text, from, text.size(), contextBefore(text, from)).answer;
}

SpanDfa::Found LazyDfa::matchEnd(std::string_view text, size_t from) {
  return scan<true, false>(text, from, text.size(), contextBefore(text, from));
}

SpanDfa::Found LazyDfa::matchStart(std::string_view text, size_t from, size_t end) {
  // Reading backwards from `end`, the character that begins there serves as the one before the
  // first read.
  return scan<false, false>(text, from, end, backwardContext(lookaheadAt(text, end)));
}

SpanSearch findSpanLazily(LazyDfa& forward, LazyDfa& reverse, std::string_view text, size_t from) {
  const SpanDfa::Found end = forward.matchEnd(text, from);
  if (end.answer != SpanDfa::Answer::Match) return {end.answer, {}};
  return spanEndingAt(reverse, text, from, end);
}

SpanSearch spanEndingAt(LazyDfa& reverse, std::string_view text, size_t from,
                        const SpanDfa::Found& end) {
  const SpanDfa::Found start = reverse.matchStart(text, from, end.position);
  // The forward DFA has already found an end, so even NoMatch becomes Unknown here and is not
  // passed on as an answer.
  if (start.answer != SpanDfa::Answer::Match) return {SpanDfa::Answer::Unknown, {}};
  return {SpanDfa::Answer::Match, {start.position, end.position}, end.readTo};
}

}  // namespace tv::regex
