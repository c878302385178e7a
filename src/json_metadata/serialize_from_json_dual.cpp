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

  // The masked rendering is built as a copy, since it drops whole redacted subtrees and so
  // copies the least; the raw one then masks the parsed tree itself.
  json::JsonValue masked = maskedCopyOfJsonValue(*metadata, maskedContext, 0);
  json::JsonValue raw = maskJsonValue(std::move(*metadata), rawContext, 0);
  DualTexts texts;
  texts.masked =
      serialize::serializeLogEntry(level, message, service, timestamp, std::move(masked));
  texts.raw = serialize::serializeLogEntry(std::move(level), std::move(message), std::move(service),
                                           timestamp, std::move(raw));
  return texts;
}

}  // namespace tv::json_metadata
