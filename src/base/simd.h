#pragma once
// Whether the target has SSE2. Every x86-64 target has it: GCC and Clang say so with __SSE2__,
// MSVC only with _M_X64 / _M_AMD64. Scans that have a NEON form use it on arm64 (TV_HAVE_NEON);
// every other target takes the portable paths, which read eight bytes at a time.

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define TV_HAVE_SSE2 1
#include <emmintrin.h>
#else
#define TV_HAVE_SSE2 0
#endif

#if !TV_HAVE_SSE2 && (defined(__aarch64__) || defined(_M_ARM64))
#define TV_HAVE_NEON 1
#include <arm_neon.h>
#else
#define TV_HAVE_NEON 0
#endif

#if TV_HAVE_NEON
#include <cstdint>

namespace tv::simd {

// NEON has no movemask: narrowing each 16-bit lane by 4 keeps four bits of every byte of a
// compare result (0x00 or 0xFF), so byte i is set exactly when bits 4i..4i+3 are, and the
// first set byte is countr_zero(result) / 4.
inline uint64_t byteNibbles(uint8x16_t compare) {
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(compare), 4)), 0);
}

}  // namespace tv::simd
#endif
