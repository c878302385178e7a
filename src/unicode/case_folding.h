#pragma once
// Simple case folding (Unicode CaseFolding.txt, statuses C and S), for case-insensitive matching.

#include <span>
#include <vector>

#include "unicode/properties.h"

namespace tv::unicode {

// The other code points that simple case folding makes equivalent to `codePoint` (its orbit,
// without `codePoint` itself): for 'k' these are 'K' and U+212A KELVIN SIGN. Empty when none.
std::span<const char32_t> caseEquivalents(char32_t codePoint);

// Extends a set of sorted ranges with every case equivalent of its members, and returns the
// result sorted and merged. Cost is proportional to the ranges' overlap with cased letters.
std::vector<CodePointRange> addCaseEquivalents(RangeList ranges);

}  // namespace tv::unicode
