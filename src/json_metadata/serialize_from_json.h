#pragma once
// The two entry points whose metadata arrives as JSON text.

#include <optional>
#include <string>
#include <string_view>

#include "masking/masking_context.h"

namespace tv::json_metadata {

inline constexpr std::string_view kInvalidMetadataText =
    "[TAMBERVELLE_NATIVE_ERROR]: invalid metadata json";

// The entry text, or kInvalidMetadataText when the metadata text is not valid JSON. The text
// lies in a buffer the calling thread reuses, so it stays valid until the thread's next call.
// Key classes are remembered per thread, so what `context` refers to must live as long as the
// thread (the configuration in force does).
std::string_view serializeFromJson(std::string_view level, std::string_view message,
                                   double timestamp, std::string_view service,
                                   std::string_view metadataText,
                                   const masking::MaskingContext& context);

// Views into buffers the calling thread reuses, valid until its next serializeFromJsonDual.
struct DualTexts {
  std::string_view masked;
  std::optional<std::string_view> distinctRaw;  // unset when the raw rendering is the masked text

  std::string_view raw() const { return distinctRaw ? *distinctRaw : masked; }
};

// Both renderings of one entry: masked with `context`, and raw with the same limits but no names,
// patterns or rules. The metadata is parsed and limited once. `context` as for
// serializeFromJson.
DualTexts serializeFromJsonDual(std::string_view level, std::string_view message, double timestamp,
                                std::string_view service, std::string_view metadataText,
                                const masking::MaskingContext& context);

}  // namespace tv::json_metadata
