#pragma once
// Reads a configuration text (object or array shape) into a FastSerializeConfig, all or
// nothing: the first problem anywhere ends the reading and nothing read survives.

#include <string_view>

#include "base/result.h"
#include "config/config_records.h"

namespace tv::config {

// The reason of a failure names where the problem is, as a path from the top of the
// configuration, and what is wrong with it:
//   maskingRules[1].spec.maskChar: expected a string, found null
//   maxDepth: given twice
//   more than 6 elements        (the configuration itself, written as an array)
//   sensitiveFields[2]: invalid JSON at offset 31
// A field of a record in array shape is named by its key all the same.
Result<FastSerializeConfig> readConfig(std::string_view text);

}  // namespace tv::config
