/*
 * Parses metadata text into a JSON tree, which the second function then cuts to the member and
 * item limits.
 */
#include "json_metadata/metadata_text.h"

#include <utility>

#include "json/json_tree_builder.h"
#include "json_metadata/limit_json_value.h"
#include "json_metadata/trim_white_space.h"
#include "serialize/limit_markers.h"

namespace tv::json_metadata {

std::optional<json::JsonValue> readMetadataText(std::string_view text) {
  const std::string_view trimmed = trimWhiteSpace(text);
  // Empty text is not valid JSON, so it has to be caught before the parse.
  if (trimmed.empty() || trimmed == "null") return json::JsonValue::null();
  Result<json::JsonValue> parsed = json::parseJsonValue(trimmed, kMaxMetadataNesting);
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

std::optional<json::JsonValue> readLimitedMetadata(std::string_view text) {
  std::optional<json::JsonValue> metadata = readMetadataText(text);
  // Null metadata passes this test, since it is a JSON null inside a set optional.
  if (!metadata) return std::nullopt;
  return limitJsonValue(std::move(*metadata), serialize::kMaxObjectMembers,
                        serialize::kMaxArrayItems);
}

}  // namespace tv::json_metadata
