#pragma once
// Syntax tree -> program (Thompson construction). Counted repetitions are expanded, so the
// program size is checked as it grows.

#include <cstddef>
#include <string_view>

#include "base/result.h"
#include "regex/parser.h"
#include "regex/program.h"
#include "regex/regex.h"

namespace tv::regex {

// Reverse compiles the pattern read backwards (concatenations reversed, start and end
// assertions swapped): it matches the reversed text of every match. The DFA that finds where
// the leftmost match starts runs it from the end of the text.
enum class Direction { Forward, Reverse };

// The program without its prefilter (see prefilter.h); fails when its instructions and classes
// would take more than `maxBytes`, as soon as they do.
Result<Program> compileProgram(const ParsedPattern& parsed, std::string_view pattern,
                               Direction direction = Direction::Forward,
                               size_t maxBytes = kMaxProgramBytes);

}  // namespace tv::regex
