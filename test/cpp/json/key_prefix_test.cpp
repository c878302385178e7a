#include "json/key_prefix.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tv::json {
namespace {

struct PrefixCase {
  std::string_view key;
  uint64_t prefix;
};

// Keys of 0, 7, 8 and 9 bytes: zero-padded below eight bytes, cut at eight.
constexpr PrefixCase kCases[] = {
    {"", 0},
    {"abcdefg", 0x6162636465666700},
    {"abcdefgh", 0x6162636465666768},
    {"abcdefghi", 0x6162636465666768},
    {"\xFF\x01", 0xFF01000000000000},
};

TEST(KeyPrefix, IsTheKeysFirstEightBytesBigEndianAndZeroPadded) {
  for (const PrefixCase& c : kCases) {
    EXPECT_EQ(keyPrefix(c.key, c.key.size()), c.prefix) << c.key;
    EXPECT_EQ(keyPrefix(std::string(c.key), c.key.size()), c.prefix) << c.key;
  }
  EXPECT_EQ(keyPrefix(std::string_view(), 0), 0u);
}

TEST(KeyPrefix, BytesReadAfterTheKeyDoNotCount) {
  // Each key followed by more text, all of which may be read.
  const std::string text = "abcdefghi\"after the key";
  for (size_t length : {0, 7, 8, 9}) {
    const std::string_view key(text.data(), length);
    EXPECT_EQ(keyPrefix(key, text.size()), keyPrefix(std::string(key), length)) << length;
    EXPECT_EQ(keyPrefix(key, length + 3), keyPrefix(key, length)) << length;
  }
}

TEST(KeyPrefix, OrdersKeysAsTheirBytesWhereverThePrefixesDiffer) {
  const std::string_view ascending[] = {"",  "\x01", "a",    "abcdefg",  "abcdefgh", "abcdefgi",
                                        "b", "\x7F", "\x80", "\xC3\xA9", "\xFF\xFF"};
  for (size_t i = 1; i < std::size(ascending); ++i) {
    const std::string_view before = ascending[i - 1];
    const std::string_view after = ascending[i];
    EXPECT_LT(keyPrefix(before, before.size()), keyPrefix(after, after.size())) << i;
  }
  // Keys alike in their first eight bytes tie, and only their texts tell them apart.
  EXPECT_EQ(keyPrefix("abcdefgh", 8), keyPrefix("abcdefghz", 9));
}

}  // namespace
}  // namespace tv::json
