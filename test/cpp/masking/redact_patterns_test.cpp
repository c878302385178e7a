#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "masking/string_treatment.h"
#include "masking_test_config.h"

namespace tv::masking {
namespace {

using testing::buildConfig;

std::string redacted(std::string_view text, const config::CompiledConfig& config) {
  StringScratch scratch;
  return std::string(applyRedactPatterns(text, MaskingContext::masked(config), scratch));
}

TEST(ApplyRedactPatterns, LaterPatternsSeeEarlierReplacements) {
  const auto config = buildConfig({.redactPatterns = {"a", "RED"}});
  EXPECT_EQ(redacted("a", config), "[[REDACTED]ACTED]");
  const auto reversed = buildConfig({.redactPatterns = {"RED", "a"}});
  EXPECT_EQ(redacted("a", reversed), "[REDACTED]");
}

TEST(ApplyRedactPatterns, ReplacesEveryMatchIncludingEmptyOnes) {
  const auto ssn = buildConfig({.redactPatterns = {"\\b\\d{3}-\\d{2}-\\d{4}\\b"}});
  EXPECT_EQ(redacted("ssn 123-45-6789 and 987-65-4321, not 1123-45-6789", ssn),
            "ssn [REDACTED] and [REDACTED], not 1123-45-6789");
  // x* matches "x" at 0; the empty match at 1, right after it, is not taken.
  EXPECT_EQ(redacted("xab", buildConfig({.redactPatterns = {"x*"}})),
            "[REDACTED]a[REDACTED]b[REDACTED]");
  EXPECT_EQ(redacted("", buildConfig({.redactPatterns = {"x*"}})), "[REDACTED]");
}

TEST(ApplyRedactPatterns, LeavesTheTextAloneWhenNothingApplies) {
  const std::string text = "nothing secret here, long enough to live on the heap";
  const auto patterns = buildConfig({.redactPatterns = {"\\d+", "secret!"}});
  StringScratch scratch;
  EXPECT_EQ(applyRedactPatterns(text, MaskingContext::masked(patterns), scratch).data(),
            text.data());  // not copied

  const auto noSanitize = buildConfig({.redactPatterns = {"secret"}, .sanitize = false});
  EXPECT_EQ(redacted(text, noSanitize), text);
  EXPECT_EQ(redacted(text, buildConfig({})), text);
  const auto secret = buildConfig({.redactPatterns = {"secret"}});
  EXPECT_EQ(applyRedactPatterns(text, MaskingContext::raw(secret), scratch), text);
}

// The patterns applied one after the other by their own search, each over the whole text: what
// the screened loop must give.
std::string redactedOneByOne(std::string text, const std::vector<regex::Regex>& patterns) {
  for (const regex::Regex& pattern : patterns) {
    std::string replaced;
    if (pattern.replaceAll(text, "[REDACTED]", replaced)) text.swap(replaced);
  }
  return text;
}

// Secret-scanner patterns of several kinds, with some that match in or around what an earlier
// pattern inserted, some that can match empty, anchors and word boundaries.
const std::vector<std::string>& scannerSources() {
  static const std::vector<std::string> sources = [] {
    std::vector<std::string> out = {
        "ghp_[0-9a-zA-Z]{12}",
        "xox[baprs]-[0-9a-zA-Z]{4,12}",
        "AKIA[A-Z2-7]{8}",
        "sk_live_[0-9a-z]{6}",
        "-----BEGIN[ A-Z]{0,20}PRIVATE KEY-----[^-]*-----END",
        "ey[a-zA-Z0-9]{4,}\\.ey[a-zA-Z0-9]{4,}\\.[\\w-]+",
        "[a-z]+://[^:/\\s]+:[^@/\\s]+@",
        "\\b[a-f0-9]{16}\\b",  // no literal
        "(?i)\\bbearer\\s+[\\w.]{6,}",
        "ACTED",  // inside an inserted marker
        "\\[R",   // at its start
        "^x",     // anchored
        "z*",     // empty matches
        "(?m)^#[a-z]+$",
    };
    for (const char* keyword : {"api_key", "apikey", "secret", "token", "passwd", "auth", "key"}) {
      out.push_back(std::string("(?i)[\\w.-]{0,20}?(?:") + keyword +
                    ")(?:[ \\t\\w.-]{0,8})[\\s'\"]{0,3}(?:=|>|:{1,3}=|\\|\\||:|=>|\\?=|,)"
                    "[\\x60'\"\\s=]{0,5}([a-z0-9]{8})(?:[\\x60'\"\\s;]|\\\\[nr]|$)");
    }
    for (int i = 0; i < 60; ++i) out.push_back("id" + std::to_string(i) + "-[0-9]{3}");
    return out;
  }();
  return sources;
}

TEST(ApplyRedactPatterns, ScreenedLoopEqualsThePatternsAppliedOneByOne) {
  const std::vector<std::string>& sources = scannerSources();
  const auto config = buildConfig({.redactPatterns = sources});
  std::vector<regex::Regex> separately;  // compiled apart from the configuration
  for (const std::string& source : sources) separately.push_back(testing::compiled(source));
  // Literals in varied case and in Unicode's folded forms, near misses and secrets.
  static const char* const kPieces[] = {
      "ghp_abcdefABCDEF",
      "ghp_short",
      "GHP_abcdefABCDEF12",
      "xoxb-12ab",
      "xoxq-1234",
      "AKIAABCDEFGH",
      "akiaABCDEFGH",
      "sk_live_abc123",
      "-----BEGIN RSA PRIVATE KEY-----",
      "MIIab",
      "-----END",
      "eyJhbGci.eyJzdWIi.sig-1",
      "https://user:pw@host",
      "http://host/",
      "0123456789abcdef",
      "0123456789ABCDEF",
      "bearer abc.def.g",
      "Bearer ",
      "[REDACTED]",
      "RED",
      "ACT",
      "x",
      "z",
      "zz",
      "#tag",
      "\n",
      " ",
      "=",
      ": ",
      "\"",
      "'",
      ";",
      "\\n",
      "api_key",
      "APIKEY",
      "Secret",
      "s\xC5\xBF"
      "cret",
      "\xC5\xBF"
      "ecret",
      "to\xE2\x84\xAA"
      "en",
      "token",
      "passwd",
      "Auth",
      "KEY",
      "abcdef12",
      "12345678",
      "id7-123",
      "id59-12",
      "id0-999",
      "id57-001",
      "\xC3\xA9",
      "-",
      "_",
      ".",
  };
  std::mt19937 random(7);
  StringScratch scratch;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const size_t pieces = random() % 24;
    for (size_t i = 0; i < pieces; ++i) text += kPieces[random() % std::size(kPieces)];
    const std::string expected = redactedOneByOne(text, separately);
    EXPECT_EQ(applyRedactPatterns(text, MaskingContext::masked(config), scratch), expected) << text;
  }
}

}  // namespace
}  // namespace tv::masking
