// The scans that let a search jump to where a match can begin: 64-byte masks (vector against
// portable forms), start sets, and literal windows, which must never pass over a position where
// a match begins.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "regex/byte_masks.h"
#include "regex/engines.h"
#include "regex/literal_window.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "regex/start_set.h"
#include "simd_paths.h"

namespace tv::regex {
namespace {

// Log-like bytes with the punctuation, digits and non-ASCII characters the scans look for.
std::string randomText(std::mt19937& random, size_t size) {
  static const char* const kPieces[] = {
      "a", "b", " ", "1", "7", "-", "@", ".", "\xC3\xA9", "\xE2\x82\xAC", "\x80", "x", "\n", "5"};
  std::string text;
  while (text.size() < size) text += kPieces[random() % std::size(kPieces)];
  return text;
}

TEST(ByteMasks, VectorAndPortableFormsAgree) {
  std::mt19937 random(11);
  ByteRanges ranges;
  ranges.set(0, '0', 9);
  ranges.set(1, 0xC0, 0x3F);
  ranges.set(2, '-', 0);
  ranges.count = 3;
  for (int round = 0; round < 2000; ++round) {
    unsigned char block[kMaskBytes];
    for (unsigned char& b : block)
      b = static_cast<unsigned char>(random() % 4 == 0 ? random() : "a-9\xC3"[random() % 4]);
    const unsigned char needle = "-9\xC3\x01"[round % 4];
    const NeedleMasks vector = needleMasks(block, needle);
    const NeedleMasks portable = needleMasks<simd::Portable>(block, needle);
    ASSERT_EQ(vector.equal, portable.equal);
    ASSERT_EQ(vector.nonAscii, portable.nonAscii);
    ASSERT_EQ(rangeMask(block, ranges), rangeMask<simd::Portable>(block, ranges));
    uint64_t expected = 0;
    for (size_t i = 0; i < kMaskBytes; ++i) expected |= uint64_t{block[i] == needle} << i;
    ASSERT_EQ(portable.equal, expected);
  }
}

// Each byte a mask tells apart at every place of a 64-byte block, from every offset.
TEST(ByteMasks, MarkEachByteAtItsOwnBitOnBothPaths) {
  ByteRanges ranges;
  ranges.set(0, '0', 9);
  ranges.set(1, 0xC0, 0x3F);
  ranges.set(2, '-', 0);
  ranges.count = 3;
  FoldedNeedles folded;
  folded.add('K');
  folded.add('-');
  const auto block = [](std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
  };
  simd_paths::expectPathsAgree(
      {.pieces = {"-", "0", "9", "/", ":", "k", "K", "\x0d", "\x01", "\x7f", "\x80", "\xbf", "\xc0",
                  "\xff"},
       .last = "9",
       .minLength = kMaskBytes,
       .maxLength = kMaskBytes},
      [&](auto backEnd, std::string_view text) {
        using V = decltype(backEnd);
        const NeedleMasks masks = needleMasks<V>(block(text), '-');
        return std::array<uint64_t, 4>{masks.equal, masks.nonAscii,
                                       rangeMask<V>(block(text), ranges),
                                       foldedNeedleMask<V>(block(text), folded)};
      },
      [](std::string_view text) {
        std::array<uint64_t, 4> masks{};
        for (size_t i = 0; i < text.size(); ++i) {
          const auto b = static_cast<unsigned char>(text[i]);
          masks[0] |= uint64_t{b == '-'} << i;
          masks[1] |= uint64_t{b >= 0x80} << i;
          masks[2] |= uint64_t{(b >= '0' && b <= '9') || b >= 0xC0 || b == '-'} << i;
          // Bit 5 set in both: "K" and "k", "-" and the carriage return 0x0D.
          const auto low = static_cast<unsigned char>(b | 0x20);
          masks[3] |= uint64_t{low == 'k' || low == '-'} << i;
        }
        return masks;
      });
}

TEST(StartSet, KeepsOnlyNarrowSetsOfCharacterStarts) {
  std::array<bool, 256> digits{};
  for (int b = '0'; b <= '9'; ++b) digits[b] = true;
  EXPECT_TRUE(StartSet::of(digits).usable());
  std::array<bool, 256> letters{};
  for (int b = 'a'; b <= 'z'; ++b) letters[b] = true;
  EXPECT_FALSE(StartSet::of(letters).usable());  // most of any text
  std::array<bool, 256> continuation = digits;
  continuation[0x85] = true;
  EXPECT_FALSE(StartSet::of(continuation).usable());
  std::array<bool, 256> scattered{};
  for (int b : {'!', '#', '%', '\''}) scattered[b] = true;
  EXPECT_FALSE(StartSet::of(scattered).usable());  // more ranges than a scan tests
}

TEST(StartSet, VectorScanFindsWhatThePortableScanFinds) {
  std::mt19937 random(5);
  std::array<bool, 256> bytes{};
  for (int b = '0'; b <= '9'; ++b) bytes[b] = true;
  bytes['@'] = true;
  bytes[0xE2] = true;  // every lead byte joins
  const StartSet set = StartSet::of(bytes);
  ASSERT_TRUE(set.usable());
  EXPECT_TRUE(set.contains(0xC3));
  for (int round = 0; round < 500; ++round) {
    std::string text = randomText(random, random() % 300);
    for (char& c : text) {
      if (random() % 3 != 0 && static_cast<unsigned char>(c) < 0x80) c = 'q';  // sparse members
    }
    for (size_t pos = 0; pos <= text.size(); pos += 1 + random() % 9) {
      ASSERT_EQ(set.next(text, pos), set.next<simd::Portable>(text, pos)) << round << " at " << pos;
    }
  }
}

// Every position where a match begins, by anchored searches of the Pike VM.
std::vector<bool> matchStarts(const Regex& regex, std::string_view text) {
  std::vector<bool> starts(text.size() + 1, false);
  for (size_t at = 0; at <= text.size(); ++at) {
    starts[at] = searchWith(Engine::PikeVm, regex.program(), text, at,
                            {.usePrefilter = false, .anchored = true})
                     .has_value();
  }
  return starts;
}

TEST(LiteralWindow, BoundsTheLiteralsPlaceInCharactersAndBytes) {
  struct Case {
    const char* pattern;
    size_t bytes;
    size_t characters;
    size_t leastCharacters;
  } cases[] = {
      {"\\b\\d{3}-\\d{2}-\\d{4}\\b", 12, 3, 3},  // \d holds four-byte digits
      {"[a-c]{2}@x", 2, 2, 2},
      {"ab(?:c|de)f?-", 0, 0, 0},  // the longer literal begins every match
      {"x?\xC3\xA9-", 1, 1, 0},
      {"a+@b", Prefilter::kNoBound, Prefilter::kNoBound, 0},  // the literal is "a@b"
      {"(?:\\d|ab){2}x?\\.5", 9, 5, 2},
  };
  for (const Case& c : cases) {
    const Regex regex = Regex::compile(c.pattern).value();
    const Prefilter& prefilter = regex.program().prefilter;
    ASSERT_TRUE(prefilter.hasLiteral) << c.pattern;
    EXPECT_EQ(prefilter.literalMaxOffset, c.bytes) << c.pattern;
    EXPECT_EQ(prefilter.literalMaxCharactersBefore, c.characters) << c.pattern;
    EXPECT_EQ(prefilter.literalMinCharactersBefore, c.leastCharacters) << c.pattern;
  }
}

// A needle up to a block into the literal is found through the window; one farther in, or
// a literal whose place is not bounded, through the run of bytes before it, unless those can
// hold the needle itself. Each way the search finds the match.
TEST(LiteralWindow, ReachesAFarNeedleThroughTheRunBeforeIt) {
  struct Case {
    std::string pattern;
    std::string match;
    bool usable;
  };
  std::vector<Case> cases;
  for (const size_t before : {size_t{10}, size_t{62}, size_t{63}, size_t{64}, size_t{86}}) {
    const std::string literal = "1" + std::string(before, 'u') + "P<";
    cases.push_back({literal + "u?", literal, true});
  }
  cases.push_back({"a+@b", "aaa@b", true});
  cases.push_back({"[^x]+@b", "@@a@b", false});  // the needle can lie before its own
  for (const Case& c : cases) {
    const Regex regex = Regex::compile(c.pattern).value();
    EXPECT_EQ(LiteralWindow::of(regex.program().prefilter).usable(), c.usable) << c.pattern;
    const std::string text = "xx" + c.match + "yy";
    const std::optional<Match> match = regex.find(text);
    ASSERT_TRUE(match.has_value()) << c.pattern;
    EXPECT_EQ(match->begin, 2u) << c.pattern;
    EXPECT_EQ(match->end, text.size() - 2) << c.pattern;
  }
  // A zero-byte needle is not found in the padding of a text shorter than a block.
  const Regex zero = Regex::compile(std::string_view("[a-z]+\0", 7)).value();
  const LiteralWindow window = LiteralWindow::of(zero.program().prefilter);
  ASSERT_TRUE(window.usable());
  LiteralWindow::Cursor cursor;
  EXPECT_EQ(window.next("abc", 0, StartSet{}, cursor), std::string_view::npos);
  EXPECT_FALSE(zero.isMatch("abc"));
}

// No position where a match begins lies between a search position and the window's answer;
// the vector and portable scans agree, with or without a start set and through a cursor.
TEST(LiteralWindow, NeverPassesOverAMatchStart) {
  const char* const patterns[] = {
      "\\b\\d{3}-\\d{2}-\\d{4}\\b",
      "[a-z0-9.]{1,4}@[a-z]+",
      "\\d-",
      "(?:a|\xC3\xA9){0,3}-7",
      "[^x]{2}@",
      "(?i)x{0,2}-b",
      "1\xE2\x82\xAC",
      ".{0,5}\\.5",
      "\\d{2}(?:\\w{1,3}ab)-7",
      "(?:\\d|ab){2}x?\\.5",
      // Runs before a needle whose place is not bounded.
      "[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}",
      "a+@b",
      "(?i)\\w+ab@",
      "[^x-]+-\\d",
      "[a\xC3\xA9]+@",
  };
  std::mt19937 random(23);
  for (const char* pattern : patterns) {
    const Regex regex = Regex::compile(pattern).value();
    const Prefilter& prefilter = regex.program().prefilter;
    const LiteralWindow window = LiteralWindow::of(prefilter);
    ASSERT_TRUE(window.usable()) << pattern;
    const StartSet starts =
        prefilter.useFirstBytes ? StartSet::of(prefilter.firstBytes) : StartSet{};
    for (int round = 0; round < 120; ++round) {
      // Odd rounds: longer texts where the needles lie far apart, read with longer strides.
      const bool sparse = round % 2 == 1;
      std::string text = randomText(random, random() % (sparse ? 400 : 200));
      for (char& c : text) {
        if (sparse && random() % 6 != 0 && static_cast<unsigned char>(c) < 0x80) c = 'q';
      }
      const std::vector<bool> begins = matchStarts(regex, text);
      for (const StartSet& set : {starts, StartSet{}}) {
        LiteralWindow::Cursor vectorCursor, portableCursor;
        size_t pos = 0;
        while (pos <= text.size()) {
          const size_t next = window.next(text, pos, set, vectorCursor);
          ASSERT_EQ(next, window.next<simd::Portable>(text, pos, set, portableCursor)) << pattern;
          const size_t until = next == std::string_view::npos ? text.size() + 1 : next;
          for (size_t at = pos; at < until; ++at) {
            ASSERT_FALSE(begins[at]) << pattern << " passed over " << at << " in " << text;
          }
          if (next == std::string_view::npos) break;
          ASSERT_GE(next, pos) << pattern;
          pos = next + 1 + (sparse ? random() % 12 : 0);
          while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tv::regex
