#pragma once
// Turns a configuration text into a complete CompiledConfig: read, every pattern compiled,
// the sensitive names lower-cased. All or nothing; nothing is installed here.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "config/compiled_config.h"

namespace tv::config {

// "(?i)", "(?m)", "(?s)" in this order for each of the letters i, m, s that `flags` contains;
// every other character, upper-case letters included, is ignored.
std::string flagPrefix(std::string_view flags);

// Each name lower-cased by the full Unicode mapping; equal results are kept once.
SensitiveNameSet buildSensitiveNames(const std::vector<std::string>& names);

// Fails when the text cannot be read (the reason as readConfig gives it) or a pattern does not
// compile; then the reason names the pattern and gives the regex engine's message, whose
// offset counts from the start of the text compiled, a rule's flag prefix included:
//   redactPatterns[1]: missing closing parenthesis at offset 0
//   maskingRules[0].pattern with flag prefix "(?i)": missing closing parenthesis at offset 4
Result<CompiledConfig> compileConfig(std::string_view text);

}  // namespace tv::config
