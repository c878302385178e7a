#include "unicode/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "simd_paths.h"

namespace tv::unicode {
namespace {

TEST(Utf8, ValidatesSequences) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii text longer than eight", true},
      {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", true},
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"abcdefgh\xE2\x82", false},  // truncated after the fast path
      {"\x80", false},              // stray continuation
  };
  for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(Utf8, DecodesAndEncodesRoundTrip) {
  for (char32_t cp : {U'\0', U'A', U'\u00E4', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) {
    std::string text;
    appendUtf8(text, cp);
    DecodedChar decoded = decodeUtf8(text, 0);
    EXPECT_EQ(decoded.codePoint, cp);
    EXPECT_EQ(decoded.length, text.size());
    DecodedChar before = decodeUtf8Before(text, text.size());
    EXPECT_EQ(before.codePoint, cp);
  }
  EXPECT_EQ(countCodePoints("a\xC3\xA4\xE2\x82\xAC"), 3u);
}

}  // namespace
}  // namespace tv::unicode

namespace tv::unicode {
namespace {

// Latin-1 by the plain definition: the two-byte forms led by 0xC2 and 0xC3 become one byte.
std::pair<bool, std::string> plainLatin1(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += text[i];
    } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size()) {
      out += static_cast<char>(((byte & 0x03) << 6) | (text[++i] & 0x3F));
    } else {
      return {false, ""};
    }
  }
  return {true, out};
}

TEST(Utf8, ConvertsToLatin1OnlyWhenEveryCharacterFits) {
  std::string latin1;
  ASSERT_TRUE(utf8ToLatin1("a\xC3\xA4\xC2\xA0\xC3\xBF", latin1));
  EXPECT_EQ(latin1, "a\xE4\xA0\xFF");
  EXPECT_FALSE(utf8ToLatin1("\xE2\x82\xAC", latin1));  // U+20AC needs more than one byte
  EXPECT_FALSE(utf8ToLatin1("\xC4\x80", latin1));      // U+0100
  // Each character at every place of long ASCII runs (across and within 16-byte chunks).
  simd_paths::expectPathsAgree(
      {.pieces = {"\xC3\xA9", "\xC2\x80", "\xE2\x82\xAC", "\xC4\x80"}},
      [](auto backEnd, std::string_view text) {
        std::pair<bool, std::string> result;
        result.first = utf8ToLatin1<decltype(backEnd)>(text, result.second);
        if (!result.first) result.second.clear();
        return result;
      },
      plainLatin1);
}

TEST(Utf8, FindsANonAsciiByteAtEveryPositionOnBothPaths) {
  simd_paths::expectPathsAgree(
      {.filler = '\x7f', .pieces = {"\x80", "\xff"}, .maxLength = 80},
      [](auto backEnd, std::string_view text) { return isAscii<decltype(backEnd)>(text); },
      [](std::string_view text) {
        for (const char c : text) {
          if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
        return true;
      });
}

// Every kind of unit (ASCII, two- and three-byte forms, pairs, lone halves of a pair) at every
// position of texts as long as several vector chunks, on both paths; lone halves are U+FFFD.
TEST(Utf8, ConvertsUtf16AtEveryPositionOnBothPaths) {
  struct Piece {
    std::u16string units;
    std::string utf8;
  };
  const Piece pieces[] = {
      {u"\u007f", "\x7f"},
      {u"\u0080", "\xc2\x80"},
      {u"\u00e9", "\xc3\xa9"},
      {u"\u07ff", "\xdf\xbf"},
      {u"\u0800", "\xe0\xa0\x80"},
      {u"\uffff", "\xef\xbf\xbf"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      {std::u16string(1, char16_t{0xD83D}), "\xef\xbf\xbd"},
      {std::u16string(1, char16_t{0xDE00}), "\xef\xbf\xbd"},
      {std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}, "\xef\xbf\xbd\xef\xbf\xbd"},
      {std::u16string(1, char16_t{0}), std::string(1, '\0')}};
  simd_paths::forEachBackEnd([&](auto backEnd) {
    const auto convert = utf16ToUtf8<decltype(backEnd)>;
    for (size_t size = 0; size <= 40; ++size) {
      for (size_t at = 0; at <= size; ++at) {
        for (const Piece& piece : pieces) {
          const std::u16string units =
              std::u16string(at, u'a') + piece.units + std::u16string(size - at, u'b');
          const std::string expected =
              std::string(at, 'a') + piece.utf8 + std::string(size - at, 'b');
          std::string out(3 * units.size(), '\xaa');
          out.resize(convert(units.data(), units.size(), out.data()));
          ASSERT_EQ(out, expected) << "size " << size << " at " << at;
        }
      }
    }
    // Mostly non-ASCII text, where the chunks are tried again after each run of units.
    std::u16string units;
    std::string expected;
    for (int i = 0; i < 100; ++i) {
      units += i % 7 ? u"\u00e9" : u"x";
      expected += i % 7 ? "\xc3\xa9" : "x";
    }
    std::string out(3 * units.size(), '\0');
    out.resize(convert(units.data(), units.size(), out.data()));
    EXPECT_EQ(out, expected);
  });
}

}  // namespace
}  // namespace tv::unicode
