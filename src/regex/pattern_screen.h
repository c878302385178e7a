#pragma once
// One pass over a text that tells which patterns of a list can match it, and from where, so
// that a text is read once for every pattern instead of once per pattern. A pattern takes part
// through its required factors (required_factors.h): every match holds one of them, no more
// than a known number of bytes after the match begins. The pass looks for the factors of every
// pattern at once: at each position a hash of the next four bytes (their ASCII letters folded),
// or the next one or two bytes for shorter factors, is tested in a bit table, and only where a
// bit is set are the factors of that key compared. A pattern without factors is always a
// candidate, from the start. Built once per list, for any number of patterns.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "regex/regex.h"
#include "regex/required_factors.h"

namespace tv::regex {

class PatternScreen {
 public:
  // The screen holds no reference to the patterns.
  static PatternScreen of(std::span<const Regex> patterns);

  // The patterns a pass found may match, in their order in the list, each with the first
  // position (a character boundary) at which a match of it can begin: none begins before it.
  // Kept by the caller from one text to the next, so that a pass allocates nothing once its
  // room has grown.
  class Candidates {
   public:
    struct Candidate {
      uint32_t pattern;
      size_t start;
    };
    size_t size() const { return list_.size(); }
    const Candidate& operator[](size_t k) const { return list_[k]; }

   private:
    friend class PatternScreen;
    std::vector<Candidate> list_;
    std::vector<uint32_t> seen_;  // per pattern: the pass that listed it
    uint32_t pass_ = 0;
  };

  // Lists in `out` the patterns from `firstPattern` on that may match `text`.
  void scan(std::string_view text, size_t firstPattern, Candidates& out) const;

  size_t size() const { return maxBefore_.size(); }

 private:
  // The factors whose first bytes give one key, found by key: a bit per key tells whether any
  // factor has it, and the factors are listed by the key's high bits.
  struct KeyTable {
    struct Entry {
      uint32_t key;
      uint32_t factor;
    };
    std::vector<uint64_t> bits;       // one per 16-bit key, or none when no factor is here
    std::vector<uint32_t> listBegin;  // per list of keys (their high bits), and one more
    std::vector<Entry> entries;       // by list
    bool used() const { return !bits.empty(); }
    bool holds(uint32_t key) const { return bits[key >> 6] >> (key & 63) & 1; }
  };
  struct ScreenedFactor {
    Factor factor;
    std::vector<uint32_t> patterns;  // ascending
  };
  enum Table { kOneByte, kTwoBytes, kFourBytes, kTables };

  template <unsigned kUsed>
  void pass(std::string_view text, size_t firstPattern, Candidates& out, size_t wanted) const;
  // The factors of `table` under `key` that occur at `at`; true once every wanted pattern is
  // listed.
  bool listFactorsAt(const KeyTable& table, uint32_t key, std::string_view text, size_t at,
                     size_t firstPattern, Candidates& out, size_t& wanted) const;

  std::vector<ScreenedFactor> factors_;
  KeyTable tables_[kTables];
  std::vector<size_t> maxBefore_;          // per pattern
  std::vector<uint32_t> withFactorsFrom_;  // per pattern index: patterns with factors from it on
  std::vector<uint32_t> always_;           // the patterns without factors, ascending
};

}  // namespace tv::regex
