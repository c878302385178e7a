#pragma once
// Texts that masking writes in place of data.

#include <string_view>

namespace tv::masking {

inline constexpr std::string_view kRedacted = "[REDACTED]";
inline constexpr std::string_view kCutMarker = "...";
// In place of a value deeper than maxDepth.
inline constexpr std::string_view kMaxDepthMarker = "[MAX_DEPTH]";

}  // namespace tv::masking
