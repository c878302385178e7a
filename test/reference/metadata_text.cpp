/*
 * Reads metadata text into a JSON tree: readMetadataText trims and parses it, and
 * readLimitedMetadata passes that tree on to limitJsonValue.
 */
#include "reference/metadata_text.h"

#include <utility>

#include "json/json_tree_builder.h"
#include "json_metadata/metadata_tape.h"
#include "json_metadata/trim_white_space.h"
#include "masking/size_limits.h"
#include "reference/limit_json_value.h"

namespace tv::reference {

std::optional<json::JsonValue> readMetadataText(std::string_view text) {
  const std::string_view trimmed = json_metadata::trimWhiteSpace(text);
  // Null metadata is a value inside the optional, distinct from the nullopt for invalid text.
  if (trimmed.empty() || trimmed == "null") return json::JsonValue::null();
  Result<json::JsonValue> parsed =
      json::parseJsonValue(trimmed, json_metadata::kMaxMetadataNesting);
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

std::optional<json::JsonValue> readLimitedMetadata(std::string_view text) {
  std::optional<json::JsonValue> metadata = readMetadataText(text);
  // Only invalid text stops here; null metadata goes on and comes back unchanged.
  if (!metadata) return std::nullopt;
  return limitJsonValue(std::move(*metadata), masking::kMaxObjectMembers, masking::kMaxArrayItems);
}

}  // namespace tv::reference
