#pragma once
// One byte-vector interface with three back ends, so that each scan over text is written once:
//
//   simd::Sse2      x86-64 (every x86-64 target has SSE2: GCC and Clang say so with __SSE2__,
//                   MSVC only with _M_X64 / _M_AMD64)
//   simd::Neon      arm64 (AArch64 NEON)
//   simd::Portable  every target: a vector is two 64-bit words (src/base/byte_words.h)
//   simd::Native    the back end the target runs: Sse2, Neon, or (where neither is there) a
//                   type of its own with Portable's operations; simd::kHasVectors is false then.
//
// A scan is a template over the back end V, `template <class V = simd::Native>`, instantiated
// for simd::Native (what the product runs) and simd::Portable (what targets without SSE2 or
// NEON run), so that tests compare the two on every target (tests/cpp/simd_paths.h). Where
// kHasVectors is false both are the portable code and those tests compare it with itself.
//
// The operations, all static members of a back end V, on V::Vector (V::kBytes = 16 bytes):
//   load(p), store(p, v)    16 bytes from or to any address (no alignment needed)
//   splat(byte)             the byte in every lane
//   minus(a, b)             a - b in every lane, modulo 256 (a value, not a mask)
// Comparisons give masks: each lane 0x00 (false) or with its high bit set (true), where only
// the high bit counts; combine masks only with either / both, and read them with any / bits.
//   equal(a, b)             a == b
//   atMost(a, b)            a <= b, unsigned
//   lessSigned(a, b)        a < b, the lanes read as signed bytes (0x80..0xFF below 0x00)
//   nonAscii(v)             v >= 0x80
//   either(m, n), both(m, n)
//   any(m)                  whether some lane is true
//   bits(m)                 the movemask: bit i set when lane i is true (16 bits); the first
//                           true lane is std::countr_zero(bits(m)), on every byte order
//   bits64(masks)           the same for 64 bytes: masks(k), k = 0..3, gives the mask of bytes
//                           16k..16k+15, whose lane i goes to bit 16k + i
//   narrowAscii(units, out) whether the 16 UTF-16 units are all below 0x80; if so, also stores
//                           them at `out` as 16 bytes
//
// TV_HAVE_SSE2 and TV_HAVE_NEON say which instruction set the target has, for code that uses
// intrinsics of its own.

#include <cstddef>
#include <cstdint>

#include "base/byte_words.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define TV_HAVE_SSE2 1
#include <emmintrin.h>
#else
#define TV_HAVE_SSE2 0
#endif

// Little-endian arm64 only: the movemask below reads its lanes through a little-endian view.
#if !TV_HAVE_SSE2 && (defined(__aarch64__) || defined(_M_ARM64)) && \
    (!defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
#define TV_HAVE_NEON 1
#include <arm_neon.h>
#else
#define TV_HAVE_NEON 0
#endif

namespace tv::simd {

// bits64 one vector after the other, each mask read as soon as it is made, so that few
// vectors are live at once (SSE2 has 16 registers, and a mask of several ranges needs many).
template <class V, class Masks>
inline uint64_t bitsOneByOne(Masks masks) {
  uint64_t bits = 0;
  for (size_t i = 0; i < 4; ++i) bits |= uint64_t{V::bits(masks(i))} << (16 * i);
  return bits;
}

struct Portable {
  static constexpr const char* kName = "portable";
  static constexpr size_t kBytes = 16;
  // Lane i is byte i % 8 of word i / 8, as loadWord64 reads it.
  struct Vector {
    uint64_t low;
    uint64_t high;
  };

  static Vector load(const void* p) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    return {loadWord64(bytes), loadWord64(bytes + 8)};
  }
  static void store(void* p, Vector v) {
    auto* bytes = static_cast<unsigned char*>(p);
    storeWord64(bytes, v.low);
    storeWord64(bytes + 8, v.high);
  }
  static Vector splat(unsigned char byte) { return {kLowBits * byte, kLowBits * byte}; }

  // Each lane computed on its own: the sums and differences below never carry or borrow
  // across a lane.
  static Vector minus(Vector a, Vector b) { return {minus(a.low, b.low), minus(a.high, b.high)}; }
  static Vector equal(Vector a, Vector b) { return {equal(a.low, b.low), equal(a.high, b.high)}; }
  static Vector atMost(Vector a, Vector b) {
    return {atMost(a.low, b.low), atMost(a.high, b.high)};
  }
  static Vector lessSigned(Vector a, Vector b) {
    // a < b signed exactly when b ^ 0x80 <= a ^ 0x80 fails, unsigned.
    return {~atMost(b.low ^ kHighBits, a.low ^ kHighBits) & kHighBits,
            ~atMost(b.high ^ kHighBits, a.high ^ kHighBits) & kHighBits};
  }
  static Vector nonAscii(Vector v) { return {v.low & kHighBits, v.high & kHighBits}; }
  static Vector either(Vector m, Vector n) { return {m.low | n.low, m.high | n.high}; }
  static Vector both(Vector m, Vector n) { return {m.low & n.low, m.high & n.high}; }
  static bool any(Vector m) { return ((m.low | m.high) & kHighBits) != 0; }
  static uint32_t bits(Vector m) { return static_cast<uint32_t>(bits(m.low) | bits(m.high) << 8); }
  template <class Masks>
  static uint64_t bits64(Masks masks) {
    return bitsOneByOne<Portable>(masks);
  }
  static bool narrowAscii(const char16_t* units, char* out) {
    char16_t all = 0;
    for (size_t i = 0; i < kBytes; ++i) all |= units[i];
    if (all >= 0x80) return false;
    for (size_t i = 0; i < kBytes; ++i) out[i] = static_cast<char>(units[i]);
    return true;
  }

 private:
  static constexpr uint64_t kLow7 = ~kHighBits;

  static uint64_t minus(uint64_t a, uint64_t b) {
    return ((a | kHighBits) - (b & kLow7)) ^ ((a ^ ~b) & kHighBits);
  }
  static uint64_t equal(uint64_t a, uint64_t b) {
    const uint64_t differ = a ^ b;
    return ~(((differ & kLow7) + kLow7) | differ) & kHighBits;
  }
  // The high bit of (b | 0x80) - (a & 0x7F) says whether b's low seven bits reach a's; the
  // high bits decide where they differ.
  static uint64_t atMost(uint64_t a, uint64_t b) {
    const uint64_t lowAtMost = (b | kHighBits) - (a & kLow7);
    return ((~a & b) | (~(a ^ b) & lowAtMost)) & kHighBits;
  }
  // The high bit of byte i moved to bit i.
  static uint64_t bits(uint64_t mask) {
    return (((mask & kHighBits) >> 7) * 0x0102040810204080ULL) >> 56;
  }
};

#if TV_HAVE_SSE2
struct Sse2 {
  static constexpr const char* kName = "SSE2";
  static constexpr size_t kBytes = 16;
  using Vector = __m128i;

  static Vector load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void store(void* p, Vector v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  static Vector splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
  static Vector minus(Vector a, Vector b) { return _mm_sub_epi8(a, b); }
  static Vector equal(Vector a, Vector b) { return _mm_cmpeq_epi8(a, b); }
  // a <= b exactly when min(a, b) == a.
  static Vector atMost(Vector a, Vector b) { return _mm_cmpeq_epi8(_mm_min_epu8(a, b), a); }
  static Vector lessSigned(Vector a, Vector b) { return _mm_cmplt_epi8(a, b); }
  static Vector nonAscii(Vector v) { return v; }  // the movemask reads only the high bits
  static Vector either(Vector m, Vector n) { return _mm_or_si128(m, n); }
  static Vector both(Vector m, Vector n) { return _mm_and_si128(m, n); }
  static bool any(Vector m) { return _mm_movemask_epi8(m) != 0; }
  static uint32_t bits(Vector m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); }
  template <class Masks>
  static uint64_t bits64(Masks masks) {
    return bitsOneByOne<Sse2>(masks);
  }
  static bool narrowAscii(const char16_t* units, char* out) {
    const Vector a = load(units);
    const Vector b = load(units + 8);
    const Vector high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(-0x80));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
    store(out, _mm_packus_epi16(a, b));
    return true;
  }
};
#endif

#if TV_HAVE_NEON
struct Neon {
  static constexpr const char* kName = "NEON";
  static constexpr size_t kBytes = 16;
  using Vector = uint8x16_t;

  static Vector load(const void* p) { return vld1q_u8(static_cast<const uint8_t*>(p)); }
  static void store(void* p, Vector v) { vst1q_u8(static_cast<uint8_t*>(p), v); }
  static Vector splat(unsigned char byte) { return vdupq_n_u8(byte); }
  static Vector minus(Vector a, Vector b) { return vsubq_u8(a, b); }
  static Vector equal(Vector a, Vector b) { return vceqq_u8(a, b); }
  static Vector atMost(Vector a, Vector b) { return vcleq_u8(a, b); }
  static Vector lessSigned(Vector a, Vector b) {
    return vcltq_s8(vreinterpretq_s8_u8(a), vreinterpretq_s8_u8(b));
  }
  static Vector nonAscii(Vector v) { return vcltzq_s8(vreinterpretq_s8_u8(v)); }
  static Vector either(Vector m, Vector n) { return vorrq_u8(m, n); }
  static Vector both(Vector m, Vector n) { return vandq_u8(m, n); }
  static bool any(Vector m) { return vmaxvq_u8(m) != 0; }
  // NEON has no movemask: each true lane (0xFF) keeps its own bit of the byte 1 << (i % 8),
  // and pairwise additions gather the bytes of eight lanes into one.
  static uint32_t bits(Vector m) {
    const uint8x16_t sums = weighted(m);
    const uint8x16_t pairs = vpaddq_u8(sums, sums);
    const uint8x16_t quads = vpaddq_u8(pairs, pairs);
    return vgetq_lane_u16(vreinterpretq_u16_u8(vpaddq_u8(quads, quads)), 0);
  }
  // All four masks at once: one pack for the 64 bytes (NEON has the registers to hold them).
  template <class Masks>
  static uint64_t bits64(Masks masks) {
    const Vector m0 = masks(0), m1 = masks(1), m2 = masks(2), m3 = masks(3);
    const uint8x16_t pairs01 = vpaddq_u8(weighted(m0), weighted(m1));
    const uint8x16_t pairs23 = vpaddq_u8(weighted(m2), weighted(m3));
    const uint8x16_t quads = vpaddq_u8(pairs01, pairs23);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(quads, quads)), 0);
  }
  static bool narrowAscii(const char16_t* units, char* out) {
    // byte-order: native, UTF-16 units loaded as units.
    const uint16x8_t a = vld1q_u16(reinterpret_cast<const uint16_t*>(units));
    const uint16x8_t b = vld1q_u16(reinterpret_cast<const uint16_t*>(units + 8));
    if (vmaxvq_u16(vorrq_u16(a, b)) >= 0x80) return false;
    store(out, vcombine_u8(vmovn_u16(a), vmovn_u16(b)));
    return true;
  }

 private:
  static uint8x16_t weighted(Vector m) {
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    return vandq_u8(m, weights);
  }
};
#endif

#if TV_HAVE_SSE2
using Native = Sse2;
inline constexpr bool kHasVectors = true;
#elif TV_HAVE_NEON
using Native = Neon;
inline constexpr bool kHasVectors = true;
#else
// A type of its own, so that a scan's two instantiations stay two.
struct Native : Portable {};
inline constexpr bool kHasVectors = false;
#endif

}  // namespace tv::simd
