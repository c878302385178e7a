#pragma once
// Bit masks over 64 bytes of text at once (bit i for byte i), with SSE2 or NEON where the
// target has them and a portable loop elsewhere; the portable forms are callable everywhere so
// that tests compare them with the vector ones.

#include <cstddef>
#include <cstdint>

#include "base/simd.h"

namespace tv::regex {

inline constexpr size_t kMaskBytes = 64;

// Bytes equal to `byte`, and bytes from 0x80 up.
struct NeedleMasks {
  uint64_t equal = 0;
  uint64_t nonAscii = 0;
};
NeedleMasks needleMasks(const unsigned char* block, unsigned char byte);
NeedleMasks needleMasksScalar(const unsigned char* block, unsigned char byte);

// Bytes in any of `count` (at most 3) ranges [low, low + width]. Each bound is kept repeated
// across a vector, and unused slots repeat the first range, so that the vector forms load
// them and test three ranges unconditionally.
struct ByteRanges {
  static constexpr int kMax = 3;
  struct alignas(16) Lane {
    unsigned char bytes[16] = {};
  };
  Lane low[kMax];
  Lane width[kMax];
  int count = 0;

  void set(int slot, unsigned char lowByte, unsigned char widthByte);
};
uint64_t rangeMask(const unsigned char* block, const ByteRanges& ranges);
uint64_t rangeMaskScalar(const unsigned char* block, const ByteRanges& ranges);

}  // namespace tv::regex
