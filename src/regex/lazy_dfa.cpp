#include "regex/lazy_dfa.h"

#include <algorithm>

#include "regex/program.h"

namespace tv::regex {

namespace {

constexpr uint32_t kNoRow = UINT32_MAX;
constexpr size_t kNoClearYet = SIZE_MAX;
// What a cached state costs besides its NFA states: the key, its place in the map, the lists.
constexpr size_t kStateOverhead = sizeof(DfaKey) + 64;

// Room for `extra` more items, growing by doubling as push_back would.
template <typename T>
void makeRoom(std::vector<T>& items, size_t extra) {
  if (items.capacity() - items.size() < extra) {
    items.reserve(std::max(items.size() + extra, 2 * items.capacity()));
  }
}

}  // namespace

size_t LazyDfa::KeyHash::operator()(const DfaKey& key) const {
  uint64_t hash = (uint64_t{key.context} << 1 | key.matched) * 0x9E3779B97F4A7C15ull;
  for (uint32_t state : key.states) hash = (hash ^ state) * 0x100000001B3ull;
  return static_cast<size_t>(hash ^ (hash >> 29));
}

LazyDfa::LazyDfa(const Program& program, SpanDfa::Kind kind, LazyDfaLimits limits)
    : program_(program),
      limits_(limits),
      stepper_(program, kind == SpanDfa::Kind::FindEnd),
      alphabet_(DfaAlphabet::of(program)),
      groups_(groupColumns(program, alphabet_)),
      rowWidth_(static_cast<uint32_t>(groups_.size())) {
  groupOf_.resize(alphabet_.columns());
  for (size_t g = 0; g < groups_.size(); ++g) {
    for (uint32_t column : groups_[g].columns) groupOf_[column] = static_cast<uint8_t>(g);
  }
  std::fill(std::begin(initial_), std::end(initial_), kNoRow);
}

size_t LazyDfa::costOf(const DfaKey& key) const {
  return key.states.size() * sizeof(uint32_t) + kStateOverhead + rowWidth_ * sizeof(uint32_t);
}

void LazyDfa::clear() {
  ids_.clear();
  keys_.clear();
  table_.clear();
  matchesBefore_.clear();
  std::fill(std::begin(initial_), std::end(initial_), kNoRow);
  bytes_ = 0;
  ++clears_;
}

uint32_t LazyDfa::intern(DfaKey key, uint32_t* current, size_t bytesRead) {
  if (const auto it = ids_.find(key); it != ids_.end()) return it->second * rowWidth_;
  const size_t cost = costOf(key);
  if (bytes_ + cost > limits_.cacheBytes) {
    // Thrashing: the states built since the last clear served too few bytes each.
    if (readAtClear_ != kNoClearYet &&
        bytesRead - readAtClear_ < limits_.minBytesPerState * keys_.size()) {
      return kGiveUp;
    }
    DfaKey kept;
    if (current) kept = *keys_[*current / rowWidth_];
    clear();
    readAtClear_ = bytesRead;
    if (current) {
      *current = intern(std::move(kept), nullptr, bytesRead);
      if (*current == kGiveUp) return kGiveUp;
    }
    if (bytes_ + cost > limits_.cacheBytes) return kGiveUp;  // not even two states fit
  }
  const uint32_t id = static_cast<uint32_t>(keys_.size());
  if (size_t{id + 1} * rowWidth_ > kRowMask) return kGiveUp;
  // Every allocation comes before the first change: one that fails leaves the DFA as it was,
  // the thread's cache keeps serving later searches.
  makeRoom(keys_, 1);
  makeRoom(matchesBefore_, 1);
  makeRoom(table_, rowWidth_);
  const auto [it, added] = ids_.emplace(std::move(key), id);
  keys_.push_back(&it->first);
  matchesBefore_.push_back(0);
  table_.resize(table_.size() + rowWidth_, kUnbuilt);
  bytes_ += cost;
  return id * rowWidth_;
}

uint32_t LazyDfa::initialRow(Context context, size_t bytesRead) {
  if (initial_[context] == kNoRow) {
    const uint32_t row = intern(stepper_.initial(context), nullptr, bytesRead);
    if (row == kGiveUp) return kGiveUp;
    initial_[context] = row;
  }
  return initial_[context];
}

uint32_t LazyDfa::build(uint32_t& row, size_t group, size_t bytesRead) {
  const ColumnGroup& columns = groups_[group];
  const DfaKey& key = *keys_[row / rowWidth_];
  const bool matched = stepper_.close(key, columns.after, consuming_);
  DfaKey next = stepper_.step(key, consuming_, matched, columns);
  uint32_t entry = matched ? kMatchBit : 0;
  if (next.states.empty()) {
    entry |= kDeadBit;
  } else {
    const uint32_t target = intern(std::move(next), &row, bytesRead);
    if (target == kGiveUp) return kGiveUp;
    entry |= target;
  }
  table_[row + group] = entry;
  return entry;
}

bool LazyDfa::matchesBefore(uint32_t row, Lookahead after) {
  uint8_t& bits = matchesBefore_[row / rowWidth_];
  const uint8_t known = 16u << after;
  if (!(bits & known)) {
    const bool matched = stepper_.close(*keys_[row / rowWidth_], after, consuming_);
    bits |= known | (matched ? 1u << after : 0);
  }
  return bits & (1u << after);
}

// Reads text[from, end) forwards, or backwards from `end` down to `from`, as SpanDfa::scan does.
// `before` is the context before the first character read.
template <bool Forward, bool kStopAtMatch>
SpanDfa::Found LazyDfa::scan(std::string_view text, size_t from, size_t end, Context before) {
  using Answer = SpanDfa::Answer;
  readAtClear_ = kNoClearYet;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t found = std::string_view::npos;
  size_t pos = Forward ? from : end;
  const size_t last = Forward ? end : from;
  const auto bytesRead = [&] { return Forward ? pos - from : end - pos; };
  uint32_t row = initialRow(before, 0);
  if (row == kGiveUp) return {Answer::Unknown, 0};
  const uint32_t* table = table_.data();
  const uint8_t* groupOf = groupOf_.data();
  while (pos != last) {
    const unsigned char byte = bytes[Forward ? pos : pos - 1];
    size_t length = 1;
    size_t group;
    if (byte < DfaAlphabet::kAsciiColumns) [[likely]] {
      group = groupOf[byte];
      const uint32_t entry = table[row + group];
      if (entry < kMatchBit) [[likely]] {
        row = entry;
        pos = Forward ? pos + 1 : pos - 1;
        continue;
      }
    } else {
      if (!alphabet_.coversNonAscii()) return {Answer::Unknown, 0};
      const TextChar c = dfaCharAt<Forward>(text, from, pos);
      if (c.length == 0) return {Answer::Unknown, 0};
      length = c.length;
      group = groupOf[alphabet_.columnOf(c.codePoint)];
    }
    uint32_t entry = table[row + group];
    if (entry == kUnbuilt) {
      entry = build(row, group, bytesRead());
      if (entry == kGiveUp) return {Answer::Unknown, 0};
      table = table_.data();
    }
    if (entry & kMatchBit) {
      if (kStopAtMatch) return {Answer::Match, pos};
      found = pos;
    }
    if (entry & kDeadBit) break;
    row = entry & kRowMask;
    pos = Forward ? pos + length : pos - length;
  }
  if (pos == last) {
    // A match at the last position depends on the character after it, in reading order.
    const Lookahead after =
        Forward ? lookaheadAt(text, end) : backwardLookahead(contextBefore(text, from));
    if (matchesBefore(row, after)) found = pos;
  }
  if (found == std::string_view::npos) return {Answer::NoMatch, 0};
  return {Answer::Match, found, pos};
}

SpanDfa::Answer LazyDfa::hasMatch(std::string_view text, size_t from) {
  return scan<true, true>(text, from, text.size(), contextBefore(text, from)).answer;
}

SpanDfa::Found LazyDfa::matchEnd(std::string_view text, size_t from) {
  return scan<true, false>(text, from, text.size(), contextBefore(text, from));
}

SpanDfa::Found LazyDfa::matchStart(std::string_view text, size_t from, size_t end) {
  return scan<false, false>(text, from, end, backwardContext(lookaheadAt(text, end)));
}

SpanSearch findSpanLazily(LazyDfa& forward, LazyDfa& reverse, std::string_view text, size_t from) {
  const SpanDfa::Found end = forward.matchEnd(text, from);
  if (end.answer != SpanDfa::Answer::Match) return {end.answer, {}};
  const SpanDfa::Found start = reverse.matchStart(text, from, end.position);
  if (start.answer != SpanDfa::Answer::Match) return {SpanDfa::Answer::Unknown, {}};
  return {SpanDfa::Answer::Match, {start.position, end.position}, end.readTo};
}

namespace {

// This thread's lazy DFAs for the patterns it searched last. A program is known by its id (a
// later program may take the place in memory of a freed one) and its address (the DFAs refer
// to it).
struct CachedDfas {
  uint64_t programId = 0;
  const Program* program = nullptr;
  std::unique_ptr<LazyDfa> forward;
  std::unique_ptr<LazyDfa> reverse;  // made when a match is found
};

constexpr size_t kCachedPrograms = 8;

struct ThreadCache {
  std::vector<CachedDfas> slots;  // the most recently used first
};

thread_local ThreadCache threadCache;

CachedDfas& dfasFor(const Program& program) {
  std::vector<CachedDfas>& slots = threadCache.slots;
  auto it = std::find_if(slots.begin(), slots.end(), [&](const CachedDfas& slot) {
    return slot.programId == program.id && slot.program == &program;
  });
  if (it == slots.end()) {
    if (slots.size() == kCachedPrograms) slots.pop_back();
    slots.insert(slots.begin(),
                 CachedDfas{program.id, &program,
                            std::make_unique<LazyDfa>(program, SpanDfa::Kind::FindEnd), nullptr});
    return slots.front();
  }
  std::rotate(slots.begin(), it, it + 1);
  return slots.front();
}

}  // namespace

SpanSearch lazyFindSpan(const Program& program, std::string_view text, size_t from) {
  CachedDfas& dfas = dfasFor(program);
  if (!dfas.reverse) {
    dfas.reverse = std::make_unique<LazyDfa>(*program.reversed, SpanDfa::Kind::FindStart);
  }
  return findSpanLazily(*dfas.forward, *dfas.reverse, text, from);
}

SpanDfa::Answer lazyHasMatch(const Program& program, std::string_view text, size_t from) {
  return dfasFor(program).forward->hasMatch(text, from);
}

}  // namespace tv::regex
