#pragma once
// The two entry points whose metadata arrives as JSON text.

#include <optional>
#include <string>
#include <string_view>

namespace tv::json_metadata {

inline constexpr std::string_view kInvalidMetadataText =
    "[TAMBERVELLE_NATIVE_ERROR]: invalid metadata json";

// The entry text, or kInvalidMetadataText when the metadata text is not valid JSON.
std::string serializeFromJson(std::string_view level, std::string_view message, double timestamp,
                              std::string_view service, std::string_view metadataText);

struct DualTexts {
  std::string masked;
  std::optional<std::string> distinctRaw;  // unset when the raw rendering is the masked text

  std::string_view raw() const { return distinctRaw ? std::string_view(*distinctRaw) : masked; }
};

// Both renderings of one entry; the metadata is parsed and limited once, masked twice.
DualTexts serializeFromJsonDual(std::string_view level, std::string_view message, double timestamp,
                                std::string_view service, std::string_view metadataText);

}  // namespace tv::json_metadata
