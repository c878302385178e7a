#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "masking/string_treatment.h"

namespace tv::masking {
namespace {

TEST(LimitStringLength, CutsToACharacterBoundaryAndMarksTheCut) {
  struct Case {
    uint64_t maxLength;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {10, "abcdefghijkl", "abcdefg..."},
      {10, "abcdefghij", "abcdefghij"},
      {10, "abcdefghijk", "abcdefg..."},
      {6, "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", "\xc3\xa4..."},  // ääää -> ä...
      {7, "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", "\xc3\xa4\xc3\xa4..."},
      {6, "ab\xf0\x9f\x98\x80z", "ab..."},  // the 4-byte emoji moves the cut down to 2
      {4, "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "..."},
      {3, "abcd", "..."},
      {3, "abc", "abc"},
      {2, "abc", "..."},
      {0, "a", "..."},
      {0, "", ""},
      {UINT64_MAX, "anything", "anything"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    limitStringLength(text, c.maxLength);
    EXPECT_EQ(text, c.expected) << c.maxLength << " " << c.text;
  }
}

}  // namespace
}  // namespace tv::masking
