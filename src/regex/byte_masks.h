#pragma once
// Bit masks over 64 bytes of text at once (bit i for byte i), with SSE2 or NEON where the
// target has them and a portable loop elsewhere; the portable forms are callable everywhere so
// that tests compare them with the vector ones. The vector forms are inline: a search calls
// them once per 64 bytes, where a call would cost as much as the work.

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
inline NeedleMasks needleMasks(const unsigned char* block, unsigned char byte);
NeedleMasks needleMasksScalar(const unsigned char* block, unsigned char byte);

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
inline uint64_t rangeMask(const unsigned char* block, const ByteRanges& ranges);
uint64_t rangeMaskScalar(const unsigned char* block, const ByteRanges& ranges);

// Bytes that equal one of `count` (1 to kMax) needles once bit 5 is set in both, which folds
// ASCII letters to lower case (and merges a few other pairs, such as "@" and "`"). Each needle
// is kept repeated across a vector, like the range bounds.
struct FoldedNeedles {
  static constexpr int kMax = 8;
  ByteRanges::Lane needles[kMax];
  int count = 0;

  void add(unsigned char needle);
};
inline uint64_t foldedNeedleMask(const unsigned char* block, const FoldedNeedles& needles);
uint64_t foldedNeedleMaskScalar(const unsigned char* block, const FoldedNeedles& needles);

#if TV_HAVE_NEON
// One bit per byte of four compare results, in text order.
inline uint64_t packNeon(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t ab = vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights));
  const uint8x16_t cd = vpaddq_u8(vandq_u8(c, weights), vandq_u8(d, weights));
  const uint8x16_t all = vpaddq_u8(ab, cd);
  return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(all, all)), 0);
}
#endif

inline NeedleMasks needleMasks(const unsigned char* block, unsigned char byte) {
#if TV_HAVE_SSE2
  const __m128i needle = _mm_set1_epi8(static_cast<char>(byte));
  NeedleMasks masks;
  for (size_t i = 0; i < kMaskBytes; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    const auto equal = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle)));
    masks.equal |= uint64_t{equal} << i;
    masks.nonAscii |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(chunk))} << i;
  }
  return masks;
#elif TV_HAVE_NEON
  const uint8x16_t needle = vdupq_n_u8(byte);
  const uint8x16_t high = vdupq_n_u8(0x80);
  uint8x16_t chunks[4];
  for (int i = 0; i < 4; ++i) chunks[i] = vld1q_u8(block + 16 * i);
  return {packNeon(vceqq_u8(chunks[0], needle), vceqq_u8(chunks[1], needle),
                   vceqq_u8(chunks[2], needle), vceqq_u8(chunks[3], needle)),
          packNeon(vcgeq_u8(chunks[0], high), vcgeq_u8(chunks[1], high), vcgeq_u8(chunks[2], high),
                   vcgeq_u8(chunks[3], high))};
#else
  return needleMasksScalar(block, byte);
#endif
}

// The first kCount ranges only: most start sets are one or two ranges (digits, a lead byte).
template <int kCount>
uint64_t rangeMaskOf(const unsigned char* block, const ByteRanges& ranges) {
#if TV_HAVE_SSE2
  __m128i low[kCount], width[kCount];
  for (int r = 0; r < kCount; ++r) {
    low[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(ranges.low[r].bytes));
    width[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(ranges.width[r].bytes));
  }
  uint64_t mask = 0;
  for (size_t i = 0; i < kMaskBytes; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    __m128i hits = _mm_setzero_si128();
    for (int r = 0; r < kCount; ++r) {
      // x lies in [low, low + width] exactly when x - low (mod 256) <= width.
      const __m128i offset = _mm_sub_epi8(chunk, low[r]);
      hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_min_epu8(offset, width[r]), offset));
    }
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hits))} << i;
  }
  return mask;
#elif TV_HAVE_NEON
  uint8x16_t low[kCount], width[kCount];
  for (int r = 0; r < kCount; ++r) {
    low[r] = vld1q_u8(ranges.low[r].bytes);
    width[r] = vld1q_u8(ranges.width[r].bytes);
  }
  uint8x16_t hits[4];
  for (int i = 0; i < 4; ++i) {
    const uint8x16_t chunk = vld1q_u8(block + 16 * i);
    hits[i] = vdupq_n_u8(0);
    for (int r = 0; r < kCount; ++r) {
      hits[i] = vorrq_u8(hits[i], vcleq_u8(vsubq_u8(chunk, low[r]), width[r]));
    }
  }
  return packNeon(hits[0], hits[1], hits[2], hits[3]);
#else
  return rangeMaskScalar(block, ranges);
#endif
}

inline uint64_t rangeMask(const unsigned char* block, const ByteRanges& ranges) {
  switch (ranges.count) {
    case 1:
      return rangeMaskOf<1>(block, ranges);
    case 2:
      return rangeMaskOf<2>(block, ranges);
    default:
      return rangeMaskOf<3>(block, ranges);
  }
}

inline uint64_t foldedNeedleMask(const unsigned char* block, const FoldedNeedles& needles) {
#if TV_HAVE_SSE2
  const __m128i fold = _mm_set1_epi8(0x20);
  __m128i chunks[4], hits[4];
  for (int i = 0; i < 4; ++i) {
    chunks[i] =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), fold);
    hits[i] = _mm_setzero_si128();
  }
  for (int k = 0; k < needles.count; ++k) {
    const __m128i needle =
        _mm_load_si128(reinterpret_cast<const __m128i*>(needles.needles[k].bytes));
    for (int i = 0; i < 4; ++i) hits[i] = _mm_or_si128(hits[i], _mm_cmpeq_epi8(chunks[i], needle));
  }
  // Most blocks hold no needle: one test tells.
  const __m128i any = _mm_or_si128(_mm_or_si128(hits[0], hits[1]), _mm_or_si128(hits[2], hits[3]));
  if (_mm_movemask_epi8(any) == 0) return 0;
  uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hits[i]))} << (16 * i);
  }
  return mask;
#elif TV_HAVE_NEON
  const uint8x16_t fold = vdupq_n_u8(0x20);
  uint8x16_t chunks[4], hits[4];
  for (int i = 0; i < 4; ++i) {
    chunks[i] = vorrq_u8(vld1q_u8(block + 16 * i), fold);
    hits[i] = vdupq_n_u8(0);
  }
  for (int k = 0; k < needles.count; ++k) {
    const uint8x16_t needle = vld1q_u8(needles.needles[k].bytes);
    for (int i = 0; i < 4; ++i) hits[i] = vorrq_u8(hits[i], vceqq_u8(chunks[i], needle));
  }
  const uint8x16_t any = vorrq_u8(vorrq_u8(hits[0], hits[1]), vorrq_u8(hits[2], hits[3]));
  if (vmaxvq_u8(any) == 0) return 0;
  return packNeon(hits[0], hits[1], hits[2], hits[3]);
#else
  return foldedNeedleMaskScalar(block, needles);
#endif
}

}  // namespace tv::regex
