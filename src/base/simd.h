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
