#pragma once
// Pattern text -> syntax tree. Errors name what is wrong and the byte offset in the pattern.

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "regex/syntax_tree.h"

namespace tv::regex {

inline constexpr int kMaxNesting = 250;  // groups and classes, counted together
// Bound of {n,m}. A larger count could never fit: every copy of the repeated part takes at
// least one instruction, so the program size limit (compiler.h) rejects it first.
inline constexpr uint32_t kMaxRepeatCount = 1000000;

struct ParsedPattern {
  NodePtr root;
  uint32_t captureCount = 0;
};

Result<ParsedPattern> parsePattern(std::string_view pattern);

}  // namespace tv::regex
