#pragma once
// Reading text eight (or four) bytes at a time as one integer, for the scans that run over
// every string: unaligned word loads and stores, and the byte tests done on whole words.
//
// Every load of text into an integer goes through loadWord64 / loadWord32, which read in
// little-endian order on every machine: byte i of the text is bits 8i..8i+7 of the word. So
// the lowest set bit of a per-byte flag word (std::countr_zero / 8) is the first flagged
// byte, and a right shift drops the first bytes, on big-endian targets (s390x) as on x86-64
// and ARM; there the load is one byte-reversing load. storeWord64 / storeWord32 write a word
// back in the same order. tools/check_byte_order.sh rejects a memcpy into or out of an
// integer anywhere else, so no scan can come to depend on the machine's byte order.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tv {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "words are read in a fixed byte order, which a mixed-endian target has not");

// A byte repeated in every byte of a word: kLowBits * b. The high bit of every byte.
inline constexpr uint64_t kLowBits = 0x0101010101010101ULL;
inline constexpr uint64_t kHighBits = 0x8080808080808080ULL;

constexpr uint64_t byteSwap64(uint64_t word) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_bswap64(word);
#else
  uint64_t swapped = 0;
  for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * i)) & 0xFF) << (56 - 8 * i);
  return swapped;
#endif
}

constexpr uint32_t byteSwap32(uint32_t word) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_bswap32(word);
#else
  return (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
#endif
}

constexpr uint64_t littleEndian64(uint64_t native) {
  return std::endian::native == std::endian::little ? native : byteSwap64(native);
}

constexpr uint32_t littleEndian32(uint32_t native) {
  return std::endian::native == std::endian::little ? native : byteSwap32(native);
}

// The eight bytes at p, byte i in bits 8i..8i+7.
inline uint64_t loadWord64(const void* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return littleEndian64(word);
}

// The four bytes at p, byte i in bits 8i..8i+7 (as a 64-bit number, for the word tests).
inline uint64_t loadWord32(const void* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return littleEndian32(word);
}

// The eight bytes at p, byte 0 in the highest bits: two such numbers compare as the bytes do.
inline uint64_t loadBigEndianWord64(const void* p) {
  return byteSwap64(loadWord64(p));
}

// Writes `word` as loadWord64 reads it: bits 8i..8i+7 to byte i.
inline void storeWord64(void* p, uint64_t word) {
  const uint64_t native = littleEndian64(word);
  std::memcpy(p, &native, sizeof native);
}

inline void storeWord32(void* p, uint32_t word) {
  const uint32_t native = littleEndian32(word);
  std::memcpy(p, &native, sizeof native);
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

}  // namespace tv
