#pragma once
// One pass over a text that tells which patterns of a list can match it, and from where, so
// that a text is read once for every pattern instead of once per pattern. A pattern takes part
// through its required factors (required_factors.h): every match holds one of them, no more
// than a known number of bytes after the match begins. A pattern without factors is always a
// candidate, from the start, unless it needs a run of bytes (required_run.h) that the text
// lacks. Built once per list, for any number of patterns.
//
// The pass looks for the factors of every pattern at once, in one of two ways:
// - Few distinct needle bytes (one per factor, the rarest, with ASCII letters folded): a vector
//   compare finds them 64 bytes at a time, and only the factors of a needle found are compared.
//   This is what a configuration of a few patterns gets.
// - Otherwise, at each position, the next two bytes (factors of one to three bytes) and a hash
//   of the next four (longer factors), their ASCII letters folded, are looked up in bit tables
//   of 8 KiB each, eight positions per step; only where a bit is set are the factors of that
//   key compared.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "regex/byte_masks.h"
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
    std::vector<uint32_t> slot_;  // per pattern listed: its place in list_
    uint32_t pass_ = 0;
  };

  // Lists in `out` the patterns from `firstPattern` on that may match `text`.
  void scan(std::string_view text, size_t firstPattern, Candidates& out) const;
  // The same without SIMD, as targets without SSE2 or NEON run it.
  void scanScalar(std::string_view text, size_t firstPattern, Candidates& out) const;

  size_t size() const { return maxBefore_.size(); }
  // Whether passes look for needle bytes (rather than keys in bit tables).
  bool looksForNeedles() const { return needles_.count > 0; }

 private:
  // The factors whose first bytes give one key: a bit per key tells whether any factor has it,
  // and the factors are listed by the key's high bits.
  struct KeyTable {
    struct Entry {
      uint32_t key;
      uint32_t factor;
    };
    std::vector<uint8_t> bits;        // one per 16-bit key, or none when no factor is here
    std::vector<uint32_t> listBegin;  // per list of keys (their high bits), and one more
    std::vector<Entry> entries;       // by list
    bool used() const { return !bits.empty(); }
  };
  enum Table { kShort, kLong, kTables };
  struct ScreenedFactor {
    Factor factor;
    std::vector<uint32_t> patterns;  // ascending
  };
  struct NeedleEntry {
    uint32_t factor;
    uint32_t offset;  // of the needle in the factor
  };
  // What one pass is after: the patterns from `first` on, and how many of them (with factors)
  // are not listed yet.
  struct Wanted {
    size_t first;
    size_t left;
    size_t lastListedAt;  // the latest occurrence that listed a pattern
  };

  static PatternScreen build(std::span<const Regex> patterns, bool preferRuns);
  void scanWith(std::string_view text, size_t firstPattern, Candidates& out, bool vector) const;

  void dispatch(std::string_view text, Wanted& wanted, Candidates& out, bool vector) const;
  template <unsigned kUsed>
  void keyPass(std::string_view text, Wanted& wanted, Candidates& out) const;
  template <bool kVector>
  void needlePass(std::string_view text, Wanted& wanted, Candidates& out) const;
  // Whether every pattern of a needle's factors is listed.
  bool allListed(unsigned char needle, const Wanted& wanted, const Candidates& out) const;
  // The factors of `table` under `key` that occur at `at`.
  void listFactorsAt(const KeyTable& table, uint32_t key, std::string_view text, size_t at,
                     Wanted& wanted, Candidates& out) const;
  // Lists (or moves earlier) the patterns of factor `factor`, found at `at`.
  void listOccurrence(uint32_t factor, std::string_view text, size_t at, Wanted& wanted,
                      Candidates& out) const;

  std::vector<ScreenedFactor> factors_;
  KeyTable tables_[kTables];
  FoldedNeedles needles_;                        // none: the key tables serve
  std::array<uint32_t, 257> needleListBegin_{};  // per folded byte, and one more
  std::array<uint8_t, 256> needleSlot_{};        // per folded byte: its place in needles_
  std::array<uint32_t, FoldedNeedles::kMax> needleOffsets_{};  // per needle: the most bytes
                                                               // of a factor before it
  std::vector<NeedleEntry> needleEntries_;                     // by needleListBegin_
  std::vector<size_t> maxBefore_;                              // per pattern
  std::vector<uint32_t> withFactorsFrom_;  // per pattern index: patterns with factors from it on
  // A pattern without factors that needs a run of bytes: listed when the text holds one.
  struct ScreenedRun {
    uint32_t pattern;
    size_t length;
    size_t maxBefore;
    std::array<bool, 256> bytes;
    ByteRanges ranges;  // the run's bytes, or a few more where they make too many ranges
  };
  // The first place of `text` that begins a run, or npos.
  template <bool kVector>
  static size_t firstRun(std::string_view text, const ScreenedRun& run);
  // The same for the ranges, from `from` on.
  template <bool kVector>
  static size_t firstRangeRun(std::string_view text, size_t from, const ScreenedRun& run);
  std::vector<ScreenedRun> runs_;  // ascending
  std::vector<uint32_t> always_;   // the patterns without factors or run, ascending
};

}  // namespace tv::regex
