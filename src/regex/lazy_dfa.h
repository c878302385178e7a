#pragma once
// The span DFAs' search (span_dfa.h) for patterns whose DFAs are too large to build whole: the
// states are built while the text is read, as far as the text needs them, and kept for the
// following characters and searches. The memory they take is counted against a budget
// (LazyDfaMemory) that one DFA has to itself or that a thread's DFAs share. When a new state
// would not fit, the DFAs that are not searching give their memory back first; if it still
// does not fit, this DFA drops its states (keeping its room) and goes on. When it drops them
// too often (few bytes read per state built), it gives up and the engines take the search
// over.
//
// A LazyDfa is scratch space: it belongs to one thread (or one search) at a time. Each thread
// keeps a forward and a reverse one per pattern it searches (lazy_dfa_cache.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "regex/dfa_states.h"
#include "regex/span_dfa.h"

namespace tv::regex {

struct Program;

// The bytes that some lazy DFAs hold together, and the most they may hold.
class LazyDfaMemory {
 public:
  explicit LazyDfaMemory(size_t limit) : limit_(limit) {}
  LazyDfaMemory(const LazyDfaMemory&) = delete;
  LazyDfaMemory& operator=(const LazyDfaMemory&) = delete;
  virtual ~LazyDfaMemory() = default;

  size_t limit() const { return limit_; }
  size_t used() const { return used_; }
  void add(size_t bytes) { used_ += bytes; }
  void remove(size_t bytes) { used_ -= bytes; }

  // Frees what the DFAs that are not searching hold; returns whether anything was freed.
  virtual bool reclaimIdle() { return false; }

 private:
  size_t limit_;
  size_t used_ = 0;
};

struct LazyDfaLimits {
  // What a DFA with a budget of its own may hold: (?:a{1,30}){1,30} needs 3 MiB.
  size_t cacheBytes = 4 * 1024 * 1024;
  // States dropped after fewer bytes read per state built than this are thrashing.
  size_t minBytesPerState = 10;
};

class LazyDfa {
 public:
  // FindEnd takes the program, FindStart the reversed program (see compiler.h). Without
  // `memory`, the DFA has a budget of `limits.cacheBytes` to itself; `memory` must outlive it.
  LazyDfa(const Program& program, SpanDfa::Kind kind, LazyDfaLimits limits = {},
          LazyDfaMemory* memory = nullptr);
  LazyDfa(const LazyDfa&) = delete;
  LazyDfa& operator=(const LazyDfa&) = delete;
  ~LazyDfa();

  // As SpanDfa::hasMatch, matchEnd and matchStart; Unknown when the DFA gives up.
  SpanDfa::Answer hasMatch(std::string_view text, size_t from);
  SpanDfa::Found matchEnd(std::string_view text, size_t from);
  SpanDfa::Found matchStart(std::string_view text, size_t from, size_t end);

  const Program& program() const { return program_; }
  const LazyDfaLimits& limits() const { return limits_; }
  size_t stateCount() const { return states_.size(); }
  size_t clearCount() const { return clears_; }
  // What the DFA holds, as counted against its budget: its tables and scratch, by capacity.
  size_t bytes() const { return bytes_; }

 private:
  // A state: where its NFA states lie in nfaStates_, and its context.
  struct StateRecord {
    uint32_t begin;
    uint32_t count;
    Context context;
    bool matched;
    uint8_t matchesBefore;  // lookaheadBit: a match ends here; knownBit: that bit is built
  };

  // Transition entries: the next state's row (its index times the row width) and these flags.
  static constexpr uint32_t kDeadBit = 1u << 31;   // no thread survives this character
  static constexpr uint32_t kMatchBit = 1u << 30;  // a match ends before this character
  static constexpr uint32_t kRowMask = kMatchBit - 1;
  static constexpr uint32_t kUnbuilt = UINT32_MAX;
  static constexpr uint32_t kGiveUp = kUnbuilt - 1;   // returned by build(), never stored
  static constexpr uint32_t kEmptySlot = UINT32_MAX;  // in index_

  struct Rows;  // the table as scanRows reads it (dfa_scan.h)
  template <bool Forward, bool kStopAtMatch>
  SpanDfa::Found scan(std::string_view text, size_t from, size_t end, Context before);
  // The entry for `group` from `row`, built; `row` moves when the states are dropped.
  uint32_t build(uint32_t& row, size_t group, size_t bytesRead);
  // The row of `key`, interned; kGiveUp when the cache thrashes. With `current` (the row of
  // key_), dropping the states keeps that state and updates `current`.
  uint32_t intern(const DfaKey& key, uint32_t* current, size_t bytesRead);
  uint32_t initialRow(Context context, size_t bytesRead);
  bool matchesBefore(uint32_t row, Lookahead after);
  // Loads the key of the state of `row` into key_.
  void loadKey(uint32_t row);
  // The place in index_ of `key`, or of the empty slot where it would go.
  size_t probe(const DfaKey& key, size_t hash) const;
  bool holds(uint32_t state, const DfaKey& key) const;
  // Room for one more state of `nfaStates` NFA states within the budget, allocated; false
  // (with nothing changed but room already made) when it does not fit.
  bool makeRoom(size_t nfaStates);
  template <typename T>
  bool grow(std::vector<T>& items, size_t needed);
  void rehash(size_t slots);
  void clear();
  void account();

  const Program& program_;
  LazyDfaLimits limits_;
  std::unique_ptr<LazyDfaMemory> ownMemory_;
  LazyDfaMemory* memory_;
  DfaStepper stepper_;
  const DfaColumns& columns_;
  uint32_t rowWidth_;
  // The states, flat: no allocation per state, and what they take is what the vectors hold.
  std::vector<uint32_t> table_;  // row + group -> entry
  std::vector<StateRecord> states_;
  std::vector<uint32_t> nfaStates_;
  std::vector<uint32_t> index_;  // open addressing over the states, a power of two long
  uint32_t initial_[kContextCount];
  DfaKey key_;  // scratch: the state being stepped from
  std::vector<uint32_t> consuming_;
  size_t fixedBytes_ = 0;  // what the DFA holds whatever its states
  size_t bytes_ = 0;
  size_t clears_ = 0;
  // Where the states were last dropped in this search, or kNoClearYet.
  size_t readAtClear_ = 0;
};

// The leftmost-first match at or after `from` from a forward and a reversed lazy DFA (as
// findSpan for the span DFAs), or Unknown when one gave up.
SpanSearch findSpanLazily(LazyDfa& forward, LazyDfa& reverse, std::string_view text, size_t from);
// The same once the forward DFA has found where the match ends (`end`, a Match).
SpanSearch spanEndingAt(LazyDfa& reverse, std::string_view text, size_t from,
                        const SpanDfa::Found& end);

}  // namespace tv::regex
