#include "unicode/lower_case.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::unicode {
namespace {

struct Case {
  std::string text;
  std::string lowered;
};

TEST(LowerCase, AppliesTheFullMapping) {
  const Case cases[] = {
      {"", ""},
      {"already lower", "already lower"},
      {"UserName", "username"},
      {"X-REQUEST-ID_AND_SOME_MORE", "x-request-id_and_some_more"},  // word-at-a-time path
      {"@[`{", "@[`{"},  // neighbours of 'A'-'Z' and 'a'-'z' stay
      {"\xC3\x80\xC3\x89\xC3\x8E", "\xC3\xA0\xC3\xA9\xC3\xAE"},  // ÀÉÎ → àéî
      {"\xC4\xB0", "i\xCC\x87"},                                 // İ → i + U+0307
      {"\xC4\xB0STANBUL", "i\xCC\x87stanbul"},
      {"I", "i"},                    // no Turkic dotless i
      {"\xE2\x84\xAA", "k"},         // KELVIN SIGN shrinks from 3 bytes to 1
      {"\xC8\xBA", "\xE2\xB1\xA5"},  // U+023A grows to U+2C65
      {"\xD0\x9F\xD0\xA0\xD0\x98", "\xD0\xBF\xD1\x80\xD0\xB8"},  // Cyrillic
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                  // Deseret, outside the BMP
      {"\xE2\x85\xA0", "\xE2\x85\xB0"},                          // ROMAN NUMERAL ONE
      {"\xE1\xBE\x88", "\xE1\xBE\x80"},  // U+1F88 lowers to U+1F80, no expansion
      {"\xC3\x9F", "\xC3\x9F"},          // ß has no lower-case change
      {"A\xFF"
       "B\xC3",
       "a\xFF"
       "b\xC3"},                           // invalid bytes are copied
      {"\xED\xA0\x80Z", "\xED\xA0\x80z"},  // encoded surrogate is invalid, copied
      {"\xC0\xC1Q", "\xC0\xC1q"},
  };
  for (const Case& c : cases) EXPECT_EQ(toLowerFull(c.text), c.lowered) << c.text;
}

TEST(LowerCase, CapitalSigmaTakesItsFinalFormAtTheEndOfAWord) {
  const Case cases[] = {
      {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // ΟΔΟΣ → οδος
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                                  // ΣΑ → σα
      {"\xCE\xA3", "\xCF\x83"},          // Σ alone: nothing cased before
      {"A \xCE\xA3 B", "a \xCF\x83 b"},  // a space is not case-ignorable
      {"A\xCE\xA3", "a\xCF\x82"},        // any cased letter counts
      {"A\xCE\xA3.", "a\xCF\x82."},      // followed by no letter
      {"A\xCE\xA3"
       "1",
       "a\xCF\x82"
       "1"},                                       // a digit is not cased
      {"A'\xCE\xA3", "a'\xCF\x82"},                // apostrophe is case-ignorable
      {"A\xCC\x81\xCE\xA3", "a\xCC\x81\xCF\x82"},  // so is a combining mark
      {"A\xCE\xA3'B", "a\xCF\x83'b"},              // a letter after ignorables: medial
      {"A\xCE\xA3\xCE\xA3", "a\xCF\x83\xCF\x82"},  // first is medial, second final
      {"\xFF\xCE\xA3", "\xFF\xCF\x83"},            // invalid byte before: not cased
      {"a_\xCE\xA3", "a_\xCF\x83"},                // '_' is not case-ignorable
      {"user\xCE\xA3", "user\xCF\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(toLowerFull(c.text), c.lowered) << c.text;
}

TEST(LowerCase, KeyFormReturnsTheInputWhenNothingChanges) {
  for (std::string text : {"", "id", "request_id", "a much longer lower-case key name 123",
                           "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", "caf\xC3\xA9", "bad\xFF"}) {
    std::string scratch;
    const std::string_view lowered = toLowerFull(text, scratch);
    EXPECT_EQ(lowered.data(), text.data()) << text;
    EXPECT_EQ(lowered.size(), text.size()) << text;
    EXPECT_EQ(scratch.capacity(), std::string().capacity()) << "scratch was allocated";
  }
}

TEST(LowerCase, KeyFormWritesIntoScratch) {
  std::string scratch = "left over from an earlier key";
  const Case cases[] = {
      {"someLongerKeyWithCapitals", "somelongerkeywithcapitals"},
      {"caf\xC3\x89", "caf\xC3\xA9"},
      {"ID", "id"},
  };
  for (const Case& c : cases) {
    const std::string_view lowered = toLowerFull(c.text, scratch);
    EXPECT_EQ(lowered, c.lowered);
    EXPECT_EQ(lowered.data(), scratch.data());
  }
}

TEST(LowerCase, AsciiMatchesPerByteLowering) {
  std::string all;
  for (int byte = 0; byte < 0x80; ++byte) all.push_back(static_cast<char>(byte));
  std::string expected = all;
  for (char& ch : expected) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  }
  // Every alignment, so each byte goes through both the word and the byte paths.
  for (size_t offset = 0; offset < 8; ++offset) {
    EXPECT_EQ(toLowerFull(all.substr(offset)), expected.substr(offset)) << offset;
  }
}

}  // namespace
}  // namespace tv::unicode
