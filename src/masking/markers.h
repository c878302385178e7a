#pragma once
// Texts that masking writes in place of data.

#include <string_view>

namespace tv::masking {

inline constexpr std::string_view kRedacted = "[REDACTED]";
inline constexpr std::string_view kCutMarker = "...";

}  // namespace tv::masking
