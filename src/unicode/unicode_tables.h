#pragma once
// Layout of the generated Unicode tables (unicode_tables_*.cpp, written by
// tools/unicode/generate.sh). Internal to the unicode layer: other layers use properties.h,
// case_folding.h and lower_case.h. Every table is constant-initialized (constexpr arrays,
// constinit spans), so it is usable from other files' static initializers.

#include <cstdint>
#include <span>
#include <string_view>

#include "unicode/properties.h"

namespace tv::unicode::tables {

// A run of ranges inside kPropertyRanges.
struct RangeSlice {
  uint32_t offset;
  uint32_t count;
};

// Bare names resolve to the kind that sorts first when several kinds share a name; only the
// first three kinds are found by bare name, the others need their "name=" prefix.
enum class PropertyKind : uint8_t {
  GeneralCategory,
  Binary,
  Script,
  ScriptExtensions,
  Age,  // its ranges, other than those of "na", are not sorted: see kPropertyNames
  GraphemeClusterBreak,
  WordBreak,
  SentenceBreak,
};

// One accepted name, already in loose form (lower case, no spaces, '_' or '-').
// Sorted by key, then kind. The code points of each version of Age are written once, in
// version order, and the ranges of age=V run from the first version through V: each version's
// part is sorted, the whole is not.
struct PropertyName {
  std::string_view key;
  PropertyKind kind;
  RangeSlice ranges;
};

extern const std::span<const CodePointRange> kPropertyRanges;
extern const std::span<const PropertyName> kPropertyNames;

inline RangeList rangesOf(RangeSlice slice) {
  return kPropertyRanges.subspan(slice.offset, slice.count);
}

extern const RangeSlice kDigitSlice;          // Nd
extern const RangeSlice kSpaceSlice;          // White_Space
extern const RangeSlice kWordSlice;           // Alphabetic + M + Nd + Pc + Join_Control
extern const RangeSlice kCasedSlice;          // Cased
extern const RangeSlice kCaseIgnorableSlice;  // Case_Ignorable

// Simple case folding orbits: for each code point that folds together with others, the other
// members of its orbit, kCaseOrbitMembers[offset, offset + count). Sorted by code point.
struct CaseOrbitEntry {
  char32_t codePoint;
  uint16_t offset;
  uint16_t count;
};

extern const std::span<const CaseOrbitEntry> kCaseOrbits;
extern const std::span<const char32_t> kCaseOrbitMembers;

// Single code point lower-case mappings, grouped in runs: the code points first,
// first + stride, ... (count of them) map to themselves plus delta. Runs are sorted and their
// spans do not overlap.
struct LowerCaseRun {
  char32_t first;
  uint16_t count;
  uint8_t stride;
  int32_t delta;
};

// Mappings to more than one code point (unused slots are 0). Sorted by code point.
struct LowerCaseExpansion {
  char32_t codePoint;
  char32_t mapping[3];
};

extern const std::span<const LowerCaseRun> kLowerCaseRuns;
extern const std::span<const LowerCaseExpansion> kLowerCaseExpansions;

// Index into kLowerCaseRuns by block of code points: entry b is the first run whose span
// reaches block b, so the runs that may hold a code point of block b are entries
// [kLowerCaseBlockRuns[b], kLowerCaseBlockRuns[b + 1]]. No code point from the last entry's
// block on has a single code point mapping.
inline constexpr unsigned kLowerCaseBlockShift = 7;
extern const std::span<const uint16_t> kLowerCaseBlockRuns;

}  // namespace tv::unicode::tables
