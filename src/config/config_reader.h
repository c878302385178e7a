#pragma once
// Reads a configuration text (object or array shape) into a FastSerializeConfig, all or
// nothing: any problem anywhere gives nullopt and nothing read survives.

#include <optional>
#include <string_view>

#include "config/config_records.h"

namespace tv::config {

std::optional<FastSerializeConfig> readConfig(std::string_view text);

}  // namespace tv::config
