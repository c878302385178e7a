#pragma once
// Bit masks over 64 bytes of text at once (bit i for byte i), over the byte vectors of
// base/simd.h (tests compare simd::Native with simd::Portable). Inline: a search calls them
// once per 64 bytes, where a call would cost as much as the work.

#include <cstddef>
#include <cstdint>

#include "base/simd.h"

namespace tv::regex {

inline constexpr size_t kMaskBytes = 64;  // four vectors
static_assert(kMaskBytes == 4 * simd::Portable::kBytes);

// Bytes equal to `byte`, and bytes from 0x80 up.
struct NeedleMasks {
  uint64_t equal = 0;
  uint64_t nonAscii = 0;
};

// Bytes in any of `count` (1 to 3) ranges [low, low + width]. Each bound is kept repeated
// across a vector, so that the vector forms load them as they are.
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

// Bytes that equal one of `count` (1 to kMax) needles once bit 5 is set in both, which folds
// ASCII letters to lower case (and merges a few other pairs, such as "@" and "`"). Each needle
// is kept repeated across a vector, like the range bounds.
struct FoldedNeedles {
  static constexpr int kMax = 8;
  ByteRanges::Lane needles[kMax];
  int count = 0;

  void add(unsigned char needle);
};

template <class V = simd::Native>
inline NeedleMasks needleMasks(const unsigned char* block, unsigned char byte) {
  const auto needle = V::splat(byte);
  const auto chunk = [&](size_t k) { return V::load(block + k * V::kBytes); };
  return {V::bits64([&](size_t k) { return V::equal(chunk(k), needle); }),
          V::bits64([&](size_t k) { return V::nonAscii(chunk(k)); })};
}

// The first kCount ranges only: most start sets are one or two ranges (digits, a lead byte).
template <int kCount, class V>
inline uint64_t rangeMaskOf(const unsigned char* block, const ByteRanges& ranges) {
  typename V::Vector low[kCount], width[kCount];
  for (int r = 0; r < kCount; ++r) {
    low[r] = V::load(ranges.low[r].bytes);
    width[r] = V::load(ranges.width[r].bytes);
  }
  return V::bits64([&](size_t k) {
    const auto chunk = V::load(block + k * V::kBytes);
    // x lies in [low, low + width] exactly when x - low (mod 256) <= width.
    auto hits = V::atMost(V::minus(chunk, low[0]), width[0]);
    for (int r = 1; r < kCount; ++r) {
      hits = V::either(hits, V::atMost(V::minus(chunk, low[r]), width[r]));
    }
    return hits;
  });
}

template <class V = simd::Native>
inline uint64_t rangeMask(const unsigned char* block, const ByteRanges& ranges) {
  switch (ranges.count) {
    case 1:
      return rangeMaskOf<1, V>(block, ranges);
    case 2:
      return rangeMaskOf<2, V>(block, ranges);
    default:
      return rangeMaskOf<3, V>(block, ranges);
  }
}

template <class V = simd::Native>
inline uint64_t foldedNeedleMask(const unsigned char* block, const FoldedNeedles& needles) {
  const auto fold = V::splat(0x20);
  typename V::Vector chunks[4], hits[4];
  for (size_t i = 0; i < 4; ++i) {
    chunks[i] = V::either(V::load(block + i * V::kBytes), fold);
    hits[i] = V::splat(0);
  }
  for (int k = 0; k < needles.count; ++k) {
    const auto needle = V::load(needles.needles[k].bytes);
    for (size_t i = 0; i < 4; ++i) hits[i] = V::either(hits[i], V::equal(chunks[i], needle));
  }
  // Most blocks hold no needle: one test tells.
  if (!V::any(V::either(V::either(hits[0], hits[1]), V::either(hits[2], hits[3])))) return 0;
  return V::bits64([&](size_t i) { return hits[i]; });
}

}  // namespace tv::regex
