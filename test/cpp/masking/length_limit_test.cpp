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
  StringScratch scratch;
  for (const Case& c : cases) {
    const std::string_view cut = limitStringLength(c.text, c.maxLength, scratch);
    EXPECT_EQ(cut, c.expected) << c.maxLength << " " << c.text;
    if (c.text == c.expected) EXPECT_EQ(cut.data(), c.text.data());  // not copied
    // A text the scratch already holds is cut where it lies.
    scratch.current = c.text;
    EXPECT_EQ(limitStringLength(scratch.current, c.maxLength, scratch), c.expected);
  }
}

}  // namespace
}  // namespace tv::masking
