#pragma once
// Depth-first search in priority order that never visits a (state, position) pair twice, so
// it is O(program x text) like the Pike VM; its visited bitset limits it to short texts.

#include <cstddef>
#include <optional>
#include <string_view>

#include "regex/engines.h"

namespace tv::regex {

inline constexpr size_t kMaxVisitedBits = 256 * 1024;

// Requires from <= text.size() and backtrackerFits(program, text.size() - from).
std::optional<Match> backtrackSearch(const Program& program, std::string_view text, size_t from,
                                     SearchOptions options);

}  // namespace tv::regex
