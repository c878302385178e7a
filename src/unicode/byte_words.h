#pragma once
// Reading text eight bytes at a time: unaligned word loads and the byte tests done on whole
// words, for the scans that run over every string.

#include <cstddef>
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

inline void storeWord64(char* p, uint64_t word) {
  std::memcpy(p, &word, sizeof word);
}

inline void storeWord32(char* p, uint32_t word) {
  std::memcpy(p, &word, sizeof word);
}

// memcpy for the short texts most keys and values are, without a library call: two
// overlapping loads and stores cover any size from 4 to 16 bytes.
inline void copyBytes(char* to, const char* from, size_t count) {
  if (count > 16) {
    std::memcpy(to, from, count);
  } else if (count >= 8) {
    const uint64_t head = loadWord64(from);
    const uint64_t tail = loadWord64(from + count - 8);
    storeWord64(to, head);
    storeWord64(to + count - 8, tail);
  } else if (count >= 4) {
    const auto head = static_cast<uint32_t>(loadWord32(from));
    const auto tail = static_cast<uint32_t>(loadWord32(from + count - 4));
    storeWord32(to, head);
    storeWord32(to + count - 4, tail);
  } else if (count > 0) {
    const char first = from[0];
    const char middle = from[count / 2];
    const char last = from[count - 1];
    to[0] = first;
    to[count / 2] = middle;
    to[count - 1] = last;
  }
}

// Whether any byte of `word` equals `byte` (exact: borrows only run past a byte that matched).
inline bool wordHasByte(uint64_t word, unsigned char byte) {
  const uint64_t zeroWhereEqual = word ^ (kLowBits * byte);
  return ((zeroWhereEqual - kLowBits) & ~zeroWhereEqual & kHighBits) != 0;
}

}  // namespace tv::unicode
