/*
 * Checks applyMaskSpec against tables of a value, a spec and the exact expected text. Table specs
 * start from hashSpec, mostly changed through with, and expectMasks runs each table. The cases
 * cover run masking, digit masking, the split at a marker and full redaction; the zero spec has a
 * test of its own.
 */
#include "masking/mask_spec.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::masking {
namespace {

using config::MaskSpec;

// A spec object as a rule writes it: the in-spec defaults with "#" as the mask text.
MaskSpec hashSpec() {
  // The expected texts depend on the defaults left in place here: nothing unmasked, length
  // preserved, run masking and no marker. Changing one of them in MaskSpec shifts many cases.
  MaskSpec spec;
  spec.maskChar = "#";
  return spec;
}

struct Case {
  std::string value;
  MaskSpec spec;
  std::string expected;
};

// The callable changes the spec in place, so a table entry names just the fields that matter to
// it.
template <typename Edit>
MaskSpec with(Edit edit) {
  MaskSpec spec = hashSpec();
  edit(spec);
  return spec;
}

void expectMasks(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // All cases share this one check, so the message carries the value and both counts to show
    // which entry failed. A failure does not stop the rest of the table.
    EXPECT_EQ(applyMaskSpec(c.value, c.spec), c.expected)
        << c.value << " start=" << c.spec.unmaskStart << " end=" << c.spec.unmaskEnd;
  }
}

// The first two cases hide the same twelve characters and differ in preserveLength: without it the
// run of mask texts stops at eight. The last case shows that redact overrides the marker split.
TEST(MaskSpec, WorkedExamples) {
  expectMasks({
      {"4111222233334444", with([](MaskSpec& s) { s.unmaskEnd = 4, s.preserveLength = false; }),
       "########4444"},
      {"4111222233334444", with([](MaskSpec& s) { s.unmaskEnd = 4; }), "############4444"},
      {"4111 2222 3333 4444", with([](MaskSpec& s) { s.scope = "digits", s.unmaskEnd = 4; }),
       "#### #### #### 4444"},
      {"12/34/56",
       with([](MaskSpec& s) { s.scope = "digits", s.unmaskStart = 2, s.unmaskEnd = 2; }),
       "12/##/56"},
      {"alpha:beta", with([](MaskSpec& s) { s.keepAfter = ":", s.unmaskStart = 1; }), "a####:beta"},
      {"id 1234 / ref 5678", with([](MaskSpec& s) { s.scope = "digits", s.keepAfter = "/"; }),
       "id #### / ref 5678"},
      {"abcdef", with([](MaskSpec& s) { s.unmaskStart = 1, s.preserveLength = false; }), "a#####"},
      {"abcdefghijkl", with([](MaskSpec& s) {
         // Twelve characters less two at each end leave eight to hide. Each gets the whole mask
         // text "#-", so the limit of eight counts mask texts, and the middle is 16 characters
         // long.
         s.unmaskStart = 2, s.unmaskEnd = 2, s.maskChar = "#-", s.preserveLength = false;
       }),
       "ab#-#-#-#-#-#-#-#-kl"},
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"
       "1234",
       with([](MaskSpec& s) { s.unmaskStart = 2; }), "\xC3\xA4\xC3\xB6######"},
      {"abc", with([](MaskSpec& s) { s.unmaskStart = 2, s.unmaskEnd = 5; }), "abc"},
      {"anything", with([](MaskSpec& s) { s.redact = true, s.keepAfter = "y"; }), "[REDACTED]"},
  });
}

// The value is split at the first marker; the marker and what follows stay readable, and masking
// works on the head alone. A marker at position 0 leaves no head to mask, while a missing marker
// makes the whole value the head, so all nine characters of "no marker" are hidden.
TEST(MaskSpec, MarkerSplit) {
  expectMasks({
      {"key:value", with([](MaskSpec& s) { s.keepAfter = "key"; }), "key:value"},  // at 0
      {"whole", with([](MaskSpec& s) { s.keepAfter = ""; }), "whole"},
      {"no marker", with([](MaskSpec& s) { s.keepAfter = "|"; }), "#########"},
      {"a|b|c", with([](MaskSpec& s) { s.keepAfter = "|"; }), "#|b|c"},
      {"aXbxc", with([](MaskSpec& s) { s.keepAfter = "x"; }), "###xc"},  // case-sensitive
      {"a.*b", with([](MaskSpec& s) { s.keepAfter = ".*"; }), "#.*b"},   // literal, no pattern
      {"ab12::34",
       with([](MaskSpec& s) { s.keepAfter = "::", s.unmaskStart = 1, s.unmaskEnd = 1; }),
       "a##2::34"},  // counts apply to the head only
  });
}

TEST(MaskSpec, RunMaskingClampsAndCaps) {
  // Seven hidden characters give seven mask texts, but nine or a hundred give eight, so the output
  // no longer tells the length. Where the counts overlap, as 3 and 3 do on "abcd", the text comes
  // out once and whole.
  const auto capped = [](uint64_t start, uint64_t end) {
    return with(
        [=](MaskSpec& s) { s.unmaskStart = start, s.unmaskEnd = end, s.preserveLength = false; });
  };
  expectMasks({
      {"", hashSpec(), ""},
      {"1234567", capped(0, 0), "#######"},
      {"12345678", capped(0, 0), "########"},
      {"123456789", capped(0, 0), "########"},
      {std::string(100, 'x'), capped(0, 0), "########"},
      {std::string(100, 'x') + "yz", capped(1, 2), "x########yz"},
      {"abcd", capped(3, 3), "abcd"},  // leading count wins, nothing hidden
      {"abcd", capped(2, 2), "abcd"},
      {"abcd", capped(UINT64_MAX, UINT64_MAX), "abcd"},
      {"abcd", with([](MaskSpec& s) { s.unmaskEnd = UINT64_MAX; }), "abcd"},
      {"abcd", with([](MaskSpec& s) { s.unmaskStart = 1, s.unmaskEnd = 1, s.maskChar = ""; }),
       "ad"},
      {"ab", with([](MaskSpec& s) { s.maskChar = "\xE2\x80\xA2"; }), "\xE2\x80\xA2\xE2\x80\xA2"},
      // Multi-byte characters stay whole at both ends.
      {"\xF0\x9F\x98\x80xx\xE2\x82\xAC",
       with([](MaskSpec& s) { s.unmaskStart = 1, s.unmaskEnd = 1; }),
       "\xF0\x9F\x98\x80##\xE2\x82\xAC"},
      // Any scope but the exact word selects run masking.
      {"a1", with([](MaskSpec& s) { s.scope = "Digits"; }), "##"},
      {"a1", with([](MaskSpec& s) { s.scope = "digit"; }), "##"},
      {"a1", with([](MaskSpec& s) { s.scope = "DIGITS"; }), "##"},
  });
}

TEST(MaskSpec, DigitMaskingHidesAsciiDigitsOnly) {
  // Here the counts refer to digits, not characters, and other characters stay in place: "12345"
  // with one and one keeps 1 and 5.
  const auto digits = [](uint64_t start, uint64_t end) {
    return with([=](MaskSpec& s) { s.scope = "digits", s.unmaskStart = start, s.unmaskEnd = end; });
  };
  expectMasks({
      {"", digits(0, 0), ""},
      {"no digits here", digits(0, 0), "no digits here"},
      {"a1b2c3", digits(0, 0), "a#b#c#"},
      {"1234", digits(2, 2), "1234"},
      {"1234", digits(3, 5), "1234"},
      {"12345", digits(1, 1), "1###5"},
      // Arabic-Indic digits and other non-ASCII characters are copied unchanged.
      {"\xD9\xA1\xD9\xA2"
       "12",
       digits(0, 0), "\xD9\xA1\xD9\xA2##"},
      {"9999999999", with([](MaskSpec& s) { s.scope = "digits", s.preserveLength = false; }),
       "##########"},  // no cap
      {"1-2", with([](MaskSpec& s) { s.scope = "digits", s.maskChar = "<>"; }), "<>-<>"},
      {"1-2", with([](MaskSpec& s) { s.scope = "digits", s.maskChar = ""; }), "-"},
  });
}

TEST(MaskSpec, ZeroSpecEmptiesEveryString) {
  for (const std::string value : {"", "secret", "12 34", "\xC3\xA4"}) {
    // The space in "12 34" disappears too, which digit masking would have kept.
    EXPECT_EQ(applyMaskSpec(value, MaskSpec::zero()), "") << value;
  }
  // Redaction does not depend on the value: even an empty one yields the fixed text.
  MaskSpec redact = MaskSpec::zero();
  redact.redact = true;
  EXPECT_EQ(applyMaskSpec("", redact), "[REDACTED]");
}

}  // namespace
}  // namespace tv::masking
