#pragma once
// The item and member limits of metadata and the markers written where they cut. Every walk
// that applies them (the host value conversion, the metadata tape, the reference limit pass in
// the tests) asks here.

#include <cstdint>
#include <string>
#include <string_view>

namespace tv::masking {

inline constexpr uint32_t kMaxArrayItems = 1000;
inline constexpr uint32_t kMaxObjectMembers = 500;

// An object cut by the member limit gets this member with keysOmittedMarker as its value. It
// replaces a kept member of the same name, and takes its place in key order.
inline constexpr std::string_view kTruncatedKey = "_truncated";

// What a cap keeps of a container with `count` items or members: the first `kept`, and a
// marker for the `omitted` rest when there is any.
struct LimitedCount {
  uint32_t kept;
  uint64_t omitted;
};

inline LimitedCount limitCount(uint64_t count, uint32_t cap) {
  if (count <= cap) return {static_cast<uint32_t>(count), 0};
  return {cap, count - cap};
}

// "[{n} items omitted]", appended as an extra array item.
inline std::string itemsOmittedMarker(uint64_t omitted) {
  // Appended piece by piece: `"[" + std::string` trips a false -Wrestrict in GCC 12.
  std::string marker(1, '[');
  marker += std::to_string(omitted);
  marker += " items omitted]";
  return marker;
}

// "{n} keys omitted", the value of the extra kTruncatedKey member.
inline std::string keysOmittedMarker(uint64_t omitted) {
  return std::to_string(omitted) + " keys omitted";
}

}  // namespace tv::masking
