#pragma once
// Reading text eight bytes at a time: unaligned word loads and the byte tests done on whole
// words, for the scans that run over every string.

#include <cstdint>
#include <cstring>

namespace tv::unicode {

inline constexpr uint64_t kHighBits = 0x8080808080808080ULL;
inline constexpr uint64_t kLowBits = 0x0101010101010101ULL;

inline uint64_t loadWord64(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline uint64_t loadWord32(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether any byte of `word` equals `byte` (exact: borrows only run past a byte that matched).
inline bool wordHasByte(uint64_t word, unsigned char byte) {
  const uint64_t zeroWhereEqual = word ^ (kLowBits * byte);
  return ((zeroWhereEqual - kLowBits) & ~zeroWhereEqual & kHighBits) != 0;
}

}  // namespace tv::unicode
