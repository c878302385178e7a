#pragma once
// Builds a JsonValue tree from strict RFC 8259 text with the pull reader: objects keep the last
// value of a repeated key; at most `maxNesting` arrays and objects may be open at once.

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "json/json_value.h"

namespace tv::json {

Result<JsonValue> parseJsonValue(std::string_view text, uint32_t maxNesting);

}  // namespace tv::json
