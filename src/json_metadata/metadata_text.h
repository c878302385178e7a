#pragma once
// Reading the metadata text of a JSON-metadata call into a tree.

#include <cstdint>
#include <optional>
#include <string_view>

#include "json/json_value.h"

namespace tv::json_metadata {

// At most this many arrays and objects may be open at once; opening one more fails.
inline constexpr uint32_t kMaxMetadataNesting = 127;

// Trimmed of White_Space, an empty text or exactly "null" is null metadata (nothing is
// parsed); anything else must be one strict JSON value. nullopt when the text is invalid.
std::optional<json::JsonValue> readMetadataText(std::string_view text);

// readMetadataText with the item and member limits applied: the tree both masking passes
// start from.
std::optional<json::JsonValue> readLimitedMetadata(std::string_view text);

}  // namespace tv::json_metadata
