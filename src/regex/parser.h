#pragma once
// Pattern text -> syntax tree. Errors name what is wrong and the byte offset in the pattern.

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "regex/syntax_tree.h"

namespace tv::regex {

inline constexpr int kMaxNesting = 250;            // groups and classes, counted together
inline constexpr uint32_t kMaxRepeatCount = 1000;  // bound of {n,m}

struct ParsedPattern {
  NodePtr root;
  uint32_t captureCount = 0;
};

Result<ParsedPattern> parsePattern(std::string_view pattern);

}  // namespace tv::regex
