#include "json_metadata/serialize_from_json.h"

#include <utility>

#include "config/config_in_force.h"
#include "json_metadata/mask_json_value.h"
#include "json_metadata/metadata_text.h"
#include "masking/masking_context.h"
#include "serialize/log_entry.h"

namespace tv::json_metadata {

std::string serializeFromJson(std::string level, std::string message, double timestamp,
                              std::string service, std::string_view metadataText) {
  const masking::MaskingContext context = masking::MaskingContext::masked(config::currentConfig());
  std::optional<json::JsonValue> metadata = readLimitedMetadata(metadataText);
  if (!metadata) return std::string(kInvalidMetadataText);
  return serialize::serializeLogEntry(std::move(level), std::move(message), std::move(service),
                                      timestamp, maskJsonValue(std::move(*metadata), context, 0));
}

}  // namespace tv::json_metadata
