#pragma once
// The process-wide configuration: a once-only installation slot and the all-zero default.

#include <string_view>

#include "config/compiled_config.h"

namespace tv::config {

// The work of configureNative once its argument is read: true when this text is (or already
// was) the installed configuration, false for any content problem or a different text.
bool configureNative(std::string_view text);

// The installed configuration, or the default one (maxStringLength 0, maxDepth 0, sanitize
// false, nothing to mask) while none is installed. Valid for the life of the process.
const CompiledConfig& currentConfig();

}  // namespace tv::config
