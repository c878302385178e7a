#pragma once
// The span DFAs' search (span_dfa.h) for patterns whose DFAs are too large to build whole: the
// states are built while the text is read, as far as the text needs them, and kept in a cache
// of bounded size for the following characters and searches. A full cache is cleared and
// filled again. When it is cleared too often (few bytes read per state built), the DFA gives
// up and the engines take the search over.
//
// A LazyDfa is scratch space: it belongs to one thread (or one search) at a time. Regex keeps
// one per pattern and thread (lazyFindSpan below).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "regex/dfa_states.h"
#include "regex/span_dfa.h"

namespace tv::regex {

struct Program;

struct LazyDfaLimits {
  // Bytes the cached states and their transitions may take: (?:a{1,30}){1,30} needs 3 MiB.
  size_t cacheBytes = 4 * 1024 * 1024;
  // A cache cleared after fewer bytes read per state built than this is thrashing.
  size_t minBytesPerState = 10;
};

class LazyDfa {
 public:
  // FindEnd takes the program, FindStart the reversed program (see compiler.h).
  LazyDfa(const Program& program, SpanDfa::Kind kind, LazyDfaLimits limits = {});
  LazyDfa(const LazyDfa&) = delete;
  LazyDfa& operator=(const LazyDfa&) = delete;

  // As SpanDfa::hasMatch, matchEnd and matchStart; Unknown when the DFA gives up.
  SpanDfa::Answer hasMatch(std::string_view text, size_t from);
  SpanDfa::Found matchEnd(std::string_view text, size_t from);
  SpanDfa::Found matchStart(std::string_view text, size_t from, size_t end);

  const Program& program() const { return program_; }
  const LazyDfaLimits& limits() const { return limits_; }
  size_t stateCount() const { return keys_.size(); }
  size_t clearCount() const { return clears_; }

 private:
  struct KeyHash {
    size_t operator()(const DfaKey& key) const;
  };

  // Transition entries: the next state's row (its index times the row width) and these flags.
  static constexpr uint32_t kDeadBit = 1u << 31;   // no thread survives this character
  static constexpr uint32_t kMatchBit = 1u << 30;  // a match ends before this character
  static constexpr uint32_t kRowMask = kMatchBit - 1;
  static constexpr uint32_t kUnbuilt = UINT32_MAX;
  static constexpr uint32_t kGiveUp = kUnbuilt - 1;  // returned by build(), never stored

  template <bool Forward, bool kStopAtMatch>
  SpanDfa::Found scan(std::string_view text, size_t from, size_t end, Context before);
  // The entry for `group` from `row`, built; `row` moves when the cache is cleared.
  uint32_t build(uint32_t& row, size_t group, size_t bytesRead);
  // The row of `key`, interned; kGiveUp when the cache thrashes. Clearing the cache keeps
  // `current` (a row) and updates it.
  uint32_t intern(DfaKey key, uint32_t* current, size_t bytesRead);
  uint32_t initialRow(Context context, size_t bytesRead);
  bool matchesBefore(uint32_t row, Lookahead after);
  size_t costOf(const DfaKey& key) const;
  void clear();

  const Program& program_;
  LazyDfaLimits limits_;
  DfaStepper stepper_;
  DfaAlphabet alphabet_;
  std::vector<ColumnGroup> groups_;
  std::vector<uint8_t> groupOf_;  // column of the alphabet -> its place in a row
  uint32_t rowWidth_;
  std::vector<uint32_t> table_;  // row + group -> entry
  std::unordered_map<DfaKey, uint32_t, KeyHash> ids_;
  std::vector<const DfaKey*> keys_;     // per state, the key in ids_
  std::vector<uint8_t> matchesBefore_;  // per state, bits 0-3 per Lookahead, 4-7 known
  uint32_t initial_[4];
  std::vector<uint32_t> consuming_;
  size_t bytes_ = 0;
  size_t clears_ = 0;
  // Since the cache was last cleared in this search, or since the search began.
  size_t readAtClear_ = 0;
  size_t builtSinceClear_ = 0;
};

// The leftmost-first match at or after `from` from a forward and a reversed lazy DFA (as
// findSpan for the span DFAs), or Unknown when one gave up.
SpanSearch findSpanLazily(LazyDfa& forward, LazyDfa& reverse, std::string_view text, size_t from);

// The same with this thread's lazy DFAs for a program that holds its reversed program.
SpanSearch lazyFindSpan(const Program& program, std::string_view text, size_t from);
SpanDfa::Answer lazyHasMatch(const Program& program, std::string_view text, size_t from);

}  // namespace tv::regex
