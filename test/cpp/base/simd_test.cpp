// The byte-vector back ends against plain byte arithmetic: every operation on every pair of
// byte values, the movemask's bit order (lane i at bit i on every byte order), and the
// narrowing of UTF-16 units. The native back end and the portable one are both held to it.

#include "base/simd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>

namespace tv::simd {
namespace {

// The native back end's name, for the build logs: tools/portable_builds.sh prints it, so a
// build without vectors says that its path checks compare the portable path with itself.
TEST(SimdBackEnds, NameTheNativeBackEnd) {
  if (kHasVectors) {
    std::cout << "simd: native back end " << Native::kName << "\n";
  } else {
    std::cout << "simd: no vector back end on this target; the vector-against-portable path "
                 "checks compare the portable path with itself\n";
  }
}

struct Lanes {
  unsigned char bytes[16];
};

template <class V>
Lanes lanesOf(typename V::Vector v) {
  Lanes lanes;
  V::store(lanes.bytes, v);
  return lanes;
}

// Bit i for lane i where `holds(a[i], b[i])`.
template <class Holds>
uint32_t expectedBits(const Lanes& a, const Lanes& b, Holds holds) {
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= uint32_t{holds(a.bytes[i], b.bytes[i])} << i;
  return bits;
}

template <class V>
void checkEveryBytePair() {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; second += 16) {
      Lanes a, b;
      for (int i = 0; i < 16; ++i) {
        a.bytes[i] = static_cast<unsigned char>(first);
        b.bytes[i] = static_cast<unsigned char>(second + i);
      }
      const auto va = V::load(a.bytes);
      const auto vb = V::load(b.bytes);
      using Byte = unsigned char;
      ASSERT_EQ(V::bits(V::equal(va, vb)),
                expectedBits(a, b, [](Byte x, Byte y) { return x == y; }))
          << V::kName << " " << first;
      ASSERT_EQ(V::bits(V::atMost(va, vb)),
                expectedBits(a, b, [](Byte x, Byte y) { return x <= y; }))
          << V::kName << " " << first;
      ASSERT_EQ(V::bits(V::atMost(vb, va)),
                expectedBits(a, b, [](Byte x, Byte y) { return y <= x; }))
          << V::kName << " " << first;
      ASSERT_EQ(V::bits(V::lessSigned(va, vb)), expectedBits(a, b,
                                                             [](Byte x, Byte y) {
                                                               return static_cast<signed char>(x) <
                                                                      static_cast<signed char>(y);
                                                             }))
          << V::kName << " " << first;
      ASSERT_EQ(V::bits(V::nonAscii(vb)),
                expectedBits(a, b, [](Byte, Byte y) { return y >= 0x80; }))
          << V::kName << " " << second;
      const Lanes difference = lanesOf<V>(V::minus(va, vb));
      for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(difference.bytes[i], static_cast<unsigned char>(a.bytes[i] - b.bytes[i]))
            << V::kName << " " << first << " - " << int(b.bytes[i]);
      }
      // Masks combined: both and either of two comparisons.
      const auto low = V::atMost(vb, V::splat(0x40));
      const auto equal = V::equal(va, vb);
      ASSERT_EQ(V::bits(V::both(low, V::nonAscii(vb))), 0u);
      ASSERT_EQ(V::bits(V::either(low, equal)), V::bits(low) | V::bits(equal));
      ASSERT_EQ(V::any(V::either(low, equal)), (V::bits(low) | V::bits(equal)) != 0);
    }
  }
}

TEST(SimdBackEnds, CompareEveryPairOfBytesAsPlainArithmeticDoes) {
  checkEveryBytePair<Native>();
  checkEveryBytePair<Portable>();
}

template <class V>
void checkBitOrder() {
  for (int lane = 0; lane < 16; ++lane) {
    Lanes lanes = {};
    lanes.bytes[lane] = 0xFF;
    const auto one = V::equal(V::load(lanes.bytes), V::splat(0xFF));
    ASSERT_EQ(V::bits(one), 1u << lane) << V::kName;
    ASSERT_TRUE(V::any(one));
    const auto none = V::splat(0);
    ASSERT_FALSE(V::any(none));
    for (size_t k = 0; k < 4; ++k) {
      const uint64_t bits = V::bits64([&](size_t at) { return at == k ? one : none; });
      ASSERT_EQ(bits, uint64_t{1} << (16 * k + lane)) << V::kName;
    }
  }
}

TEST(SimdBackEnds, SetLaneIAtBitI) {
  checkBitOrder<Native>();
  checkBitOrder<Portable>();
}

template <class V>
void checkNarrowing() {
  char16_t units[16];
  for (int i = 0; i < 16; ++i) units[i] = static_cast<char16_t>('a' + i);
  char out[16] = {};
  ASSERT_TRUE(V::narrowAscii(units, out)) << V::kName;
  EXPECT_EQ(std::string(out, 16), "abcdefghijklmnop") << V::kName;
  for (int at = 0; at < 16; ++at) {
    for (const char16_t unit :
         {char16_t{0x80}, char16_t{0xFF}, char16_t{0x100}, char16_t{0xD83D}}) {
      char16_t text[16];
      std::copy(units, units + 16, text);
      text[at] = unit;
      EXPECT_FALSE(V::narrowAscii(text, out)) << V::kName << " at " << at << " unit " << int{unit};
    }
  }
}

TEST(SimdBackEnds, NarrowOnlyAsciiUnits) {
  checkNarrowing<Native>();
  checkNarrowing<Portable>();
}

}  // namespace
}  // namespace tv::simd
