#pragma once
// Reference for the metadata tape (src/json_metadata/metadata_tape.h): the metadata text read
// into a tree by the general JSON reader. Linked into tests and fuzz targets only.

#include <optional>
#include <string_view>

#include "json/json_value.h"

namespace tv::reference {

// Trimmed of White_Space, an empty text or exactly "null" is null metadata (nothing is
// parsed); anything else must be one strict JSON value of at most kMaxMetadataNesting levels.
// nullopt when the text is invalid.
std::optional<json::JsonValue> readMetadataText(std::string_view text);

// readMetadataText with the item and member limits applied: the tree both masking passes
// start from.
std::optional<json::JsonValue> readLimitedMetadata(std::string_view text);

}  // namespace tv::reference
