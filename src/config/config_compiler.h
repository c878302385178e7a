#pragma once
// Turns a configuration text into a complete CompiledConfig: read, every pattern compiled,
// the sensitive names lower-cased. All or nothing; nothing is installed here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/compiled_config.h"

namespace tv::config {

// "(?i)", "(?m)", "(?s)" in this order for each of the letters i, m, s that `flags` contains;
// every other character, upper-case letters included, is ignored.
std::string flagPrefix(std::string_view flags);

// Each name lower-cased by the full Unicode mapping; equal results are kept once.
SensitiveNameSet buildSensitiveNames(const std::vector<std::string>& names);

// nullopt when the text cannot be read or any pattern does not compile.
std::optional<CompiledConfig> compileConfig(std::string_view text);

}  // namespace tv::config
