#pragma once
// The sort key that orders an object's members cheaply: most keys differ in their first eight
// bytes, so two keys are compared as two numbers and only a tie needs the texts compared.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/byte_words.h"

namespace tv::json {

// The first eight bytes of `key` as a big-endian number, zero bytes after a shorter key: two
// keys whose numbers differ are in that (byte) order. `readable` (at least key.size()) bytes
// from the key's start may be read; with eight or more, bytes after the key are loaded along
// and then cleared, so that a key followed by more text costs one load.
inline uint64_t keyPrefix(std::string_view key, size_t readable) {
  unsigned char b[8] = {};
  if (readable >= sizeof b) {
    std::memcpy(b, key.data(), sizeof b);
  } else if (readable != 0) {
    std::memcpy(b, key.data(), readable);
  }
  const uint64_t prefix = loadBigEndianWord64(b);
  if (key.size() >= sizeof b) return prefix;
  return prefix & ~(~uint64_t{0} >> (8 * key.size()));
}

}  // namespace tv::json
