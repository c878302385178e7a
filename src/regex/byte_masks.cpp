#include "regex/byte_masks.h"

namespace tv::regex {

namespace {

#if TV_HAVE_NEON
// One bit per byte of four compare results, in text order.
uint64_t packNeon(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t ab = vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights));
  const uint8x16_t cd = vpaddq_u8(vandq_u8(c, weights), vandq_u8(d, weights));
  const uint8x16_t all = vpaddq_u8(ab, cd);
  return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(all, all)), 0);
}
#endif

}  // namespace

void ByteRanges::set(int slot, unsigned char lowByte, unsigned char widthByte) {
  for (unsigned char& b : low[slot].bytes) b = lowByte;
  for (unsigned char& b : width[slot].bytes) b = widthByte;
}

NeedleMasks needleMasksScalar(const unsigned char* block, unsigned char byte) {
  NeedleMasks masks;
  for (size_t i = 0; i < kMaskBytes; ++i) {
    masks.equal |= uint64_t{block[i] == byte} << i;
    masks.nonAscii |= uint64_t{block[i] >= 0x80} << i;
  }
  return masks;
}

uint64_t rangeMaskScalar(const unsigned char* block, const ByteRanges& ranges) {
  uint64_t mask = 0;
  for (size_t i = 0; i < kMaskBytes; ++i) {
    for (int r = 0; r < ranges.count; ++r) {
      // x lies in [low, low + width] exactly when x - low (mod 256) <= width.
      const auto offset = static_cast<unsigned char>(block[i] - ranges.low[r].bytes[0]);
      if (offset <= ranges.width[r].bytes[0]) mask |= uint64_t{1} << i;
    }
  }
  return mask;
}

NeedleMasks needleMasks(const unsigned char* block, unsigned char byte) {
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

uint64_t rangeMask(const unsigned char* block, const ByteRanges& ranges) {
#if TV_HAVE_SSE2
  const auto lane = [](const ByteRanges::Lane& l) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(l.bytes));
  };
  const __m128i low0 = lane(ranges.low[0]), low1 = lane(ranges.low[1]);
  const __m128i low2 = lane(ranges.low[2]);
  const __m128i width0 = lane(ranges.width[0]), width1 = lane(ranges.width[1]);
  const __m128i width2 = lane(ranges.width[2]);
  const auto inRange = [](__m128i chunk, __m128i low, __m128i width) {
    const __m128i offset = _mm_sub_epi8(chunk, low);
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, width), offset);
  };
  uint64_t mask = 0;
  for (size_t i = 0; i < kMaskBytes; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    const __m128i hits =
        _mm_or_si128(inRange(chunk, low0, width0),
                     _mm_or_si128(inRange(chunk, low1, width1), inRange(chunk, low2, width2)));
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hits))} << i;
  }
  return mask;
#elif TV_HAVE_NEON
  const auto lane = [](const ByteRanges::Lane& l) { return vld1q_u8(l.bytes); };
  const uint8x16_t low0 = lane(ranges.low[0]), low1 = lane(ranges.low[1]);
  const uint8x16_t low2 = lane(ranges.low[2]);
  const uint8x16_t width0 = lane(ranges.width[0]), width1 = lane(ranges.width[1]);
  const uint8x16_t width2 = lane(ranges.width[2]);
  uint8x16_t hits[4];
  for (int i = 0; i < 4; ++i) {
    const uint8x16_t chunk = vld1q_u8(block + 16 * i);
    hits[i] = vorrq_u8(
        vcleq_u8(vsubq_u8(chunk, low0), width0),
        vorrq_u8(vcleq_u8(vsubq_u8(chunk, low1), width1), vcleq_u8(vsubq_u8(chunk, low2), width2)));
  }
  return packNeon(hits[0], hits[1], hits[2], hits[3]);
#else
  return rangeMaskScalar(block, ranges);
#endif
}

}  // namespace tv::regex
