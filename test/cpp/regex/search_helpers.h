#pragma once
// What the regex tests share: a search result as text, the reversed program of a pattern, and
// replaceAll's walk over the matches of any search.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "regex/compiler.h"
#include "regex/parser.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "regex/text_input.h"

namespace tv::regex::testing {

inline std::string describe(const std::optional<Match>& match) {
  if (!match) return "none";
  return std::to_string(match->begin) + "-" + std::to_string(match->end);
}

inline Program reversedProgram(std::string_view pattern) {
  Result<ParsedPattern> parsed = parsePattern(pattern);
  EXPECT_TRUE(parsed.ok());
  Result<Program> reverse = compileProgram(*parsed, pattern, Direction::Reverse);
  EXPECT_TRUE(reverse.ok());
  return std::move(*reverse);
}

// The text with every match that `find(from)` gives on replaceAll's walk replaced: after a
// match the walk goes on at its end, and an empty match where the previous one ended is
// skipped by one character.
template <typename Find>
std::string replaceEachMatch(std::string_view text, std::string_view replacement, Find find) {
  std::string out;
  size_t copied = 0;
  size_t lastEnd = std::string_view::npos;
  size_t from = 0;
  while (std::optional<Match> match = find(from)) {
    if (match->begin == match->end && match->begin == lastEnd) {
      if (match->begin >= text.size()) break;
      from = nextCharPosition(text, match->begin);
      continue;
    }
    out.append(text.substr(copied, match->begin - copied)).append(replacement);
    copied = lastEnd = from = match->end;
  }
  return out.append(text.substr(copied));
}

}  // namespace tv::regex::testing
