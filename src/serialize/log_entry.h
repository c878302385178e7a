#pragma once
// Assembles one log entry and writes it as one line of compact JSON.

#include <string>
#include <string_view>

#include "json/json_value.h"

namespace tv::serialize {

inline constexpr std::string_view kErrorPrefix = "[TAMBERVELLE_NATIVE_ERROR]";
inline constexpr std::string_view kSerializeErrorText = "[TAMBERVELLE_NATIVE_ERROR]: serialize error";

// Takes its inputs by move. The metadata is merged: an object's members beside the four fixed
// keys (which always win), null adds nothing, anything else goes under "metadata".
std::string serializeLogEntry(std::string level, std::string message, std::string service,
                              double timestamp, json::JsonValue metadata);

}  // namespace tv::serialize
