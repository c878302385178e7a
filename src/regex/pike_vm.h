#pragma once
// Thompson NFA simulation (Pike VM): one ordered thread list per text position, so the first
// thread to reach a state wins it and leftmost-first priority is kept. O(program x text).

#include <optional>
#include <string_view>

#include "regex/engines.h"

namespace tv::regex {

std::optional<Match> pikeVmSearch(const Program& program, std::string_view text, size_t from,
                                  SearchOptions options);

}  // namespace tv::regex
