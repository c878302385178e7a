/*
 * Finds case equivalents by binary search in a table of orbit entries sorted by code point, each
 * naming a slice of one shared member array. A single code point gets its slice as a view, while a
 * set of ranges gets the slices of its members appended as one-point ranges, then sorted and
 * merged.
 */
#include "unicode/case_folding.h"

#include <algorithm>

#include "unicode/unicode_tables.h"

namespace tv::unicode {

namespace {

using tables::CaseOrbitEntry;

auto firstOrbitAtOrAfter(char32_t codePoint) {
  return std::lower_bound(
      tables::kCaseOrbits.begin(), tables::kCaseOrbits.end(), codePoint,
      [](const CaseOrbitEntry& entry, char32_t cp) { return entry.codePoint < cp; });
}

std::span<const char32_t> membersOf(const CaseOrbitEntry& entry) {
  return tables::kCaseOrbitMembers.subspan(entry.offset, entry.count);
}

// Sorts and joins overlapping or adjacent ranges.
std::vector<CodePointRange> merged(std::vector<CodePointRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const CodePointRange& a, const CodePointRange& b) { return a.first < b.first; });
  std::vector<CodePointRange> out;
  for (const CodePointRange& range : ranges) {
    // With starts ascending, only the last output range can touch the next one: 1-3 and 4-6 become
    // 1-6.
    if (!out.empty() && range.first <= out.back().last + 1) {
      // The maximum matters for a nested range: 1-10 then 2-3 must stay 1-10.
      out.back().last = std::max(out.back().last, range.last);
    } else {
      out.push_back(range);
    }
  }
  return out;
}

}  // namespace

std::span<const char32_t> caseEquivalents(char32_t codePoint) {
  auto it = firstOrbitAtOrAfter(codePoint);
  // The search stops at the next higher entry when this code point has none.
  if (it == tables::kCaseOrbits.end() || it->codePoint != codePoint) return {};
  return membersOf(*it);
}

std::vector<CodePointRange> addCaseEquivalents(RangeList ranges) {
  std::vector<CodePointRange> out(ranges.begin(), ranges.end());
  // Iterates over the input because `out` grows inside the loop, which may invalidate its
  // iterators.
  for (const CodePointRange& range : ranges) {
    for (auto it = firstOrbitAtOrAfter(range.first);
         it != tables::kCaseOrbits.end() && it->codePoint <= range.last; ++it) {
      for (char32_t other : membersOf(*it)) out.push_back({other, other});
    }
  }
  return merged(std::move(out));
}

}  // namespace tv::unicode
