#include <utility>

#include "config/config_in_force.h"
#include "json_metadata/mask_json_value.h"
#include "json_metadata/metadata_text.h"
#include "json_metadata/serialize_from_json.h"
#include "masking/masking_context.h"
#include "serialize/log_entry.h"

namespace tv::json_metadata {

DualTexts serializeFromJsonDual(std::string level, std::string message, double timestamp,
                                std::string service, std::string_view metadataText) {
  const config::CompiledConfig& config = config::currentConfig();
  const masking::MaskingContext maskedContext = masking::MaskingContext::masked(config);
  const masking::MaskingContext rawContext = masking::MaskingContext::raw(config);
  std::optional<json::JsonValue> metadata = readLimitedMetadata(metadataText);
  if (!metadata) return {std::string(kInvalidMetadataText), std::string(kInvalidMetadataText)};

  // One rendering masks a copy of the limited tree, the other the tree itself. (Building the
  // masked tree in one pass from a read-only source measured no faster than copy and mask.)
  json::JsonValue masked = maskJsonValue(json::JsonValue(*metadata), maskedContext, 0);
  json::JsonValue raw = maskJsonValue(std::move(*metadata), rawContext, 0);
  DualTexts texts;
  texts.masked =
      serialize::serializeLogEntry(level, message, service, timestamp, std::move(masked));
  texts.raw = serialize::serializeLogEntry(std::move(level), std::move(message), std::move(service),
                                           timestamp, std::move(raw));
  return texts;
}

}  // namespace tv::json_metadata
