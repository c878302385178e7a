#pragma once
// A JSON text parsed into a tree and written back compactly, or "<error>": what reader tests
// compare with.

#include <cstdint>
#include <string>
#include <string_view>

#include "json/json_tree_builder.h"
#include "json/json_writer.h"

namespace tv::json::testing {

// The nesting limit the metadata path reads with.
inline constexpr uint32_t kMetadataNesting = 127;

inline std::string parsedText(std::string_view text, uint32_t maxNesting = kMetadataNesting) {
  Result<JsonValue> parsed = parseJsonValue(text, maxNesting);
  if (!parsed) return "<error>";
  std::string out;
  writeJsonText(*parsed, out);
  return out;
}

}  // namespace tv::json::testing
