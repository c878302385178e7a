#pragma once
// The size limits of converted metadata and the markers written where they cut.

#include <cstdint>
#include <string>
#include <string_view>

namespace tv::serialize {

inline constexpr uint32_t kMaxArrayItems = 1000;
inline constexpr uint32_t kMaxObjectMembers = 500;

inline constexpr std::string_view kMaxDepthMarker = "[MAX_DEPTH]";
inline constexpr std::string_view kCircularMarker = "[Circular]";
inline constexpr std::string_view kUnsupportedMarker = "[Unsupported]";
inline constexpr std::string_view kTruncatedKey = "_truncated";

// "[{n} items omitted]", appended as an extra array item.
inline std::string itemsOmittedMarker(uint64_t omitted) {
  // Appended piece by piece: `"[" + std::string` trips a false -Wrestrict in GCC 12.
  std::string marker(1, '[');
  marker += std::to_string(omitted);
  marker += " items omitted]";
  return marker;
}

// "{n} keys omitted", the value of the extra "_truncated" member.
inline std::string keysOmittedMarker(uint64_t omitted) {
  return std::to_string(omitted) + " keys omitted";
}

}  // namespace tv::serialize
