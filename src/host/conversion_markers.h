#pragma once
// The markers only host value conversion writes: host values can be what JSON text cannot.

#include <string_view>

namespace tv::host {

inline constexpr std::string_view kCircularMarker = "[Circular]";
inline constexpr std::string_view kUnsupportedMarker = "[Unsupported]";

}  // namespace tv::host
