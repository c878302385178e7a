/*
 * Runs JSON text through compileConfig and looks at what comes out: settings, compiled patterns,
 * masking rules and lower-cased names, or one error string. Flags reach the regex engine as a
 * prefix that flagPrefix builds in front of the pattern, so they show up both in pattern() and in
 * error offsets. The error strings are compared whole, so a change of wording fails here.
 */
#include "config/config_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv::config {
namespace {

TEST(FlagPrefix, OnlyLowerCaseIMSCountInFixedOrder) {
  struct Case {
    std::string flags;
    std::string prefix;
  };
  // Letters are looked for anywhere in the string, so repeats count once, other characters are
  // skipped, and the s inside "i(?s)" counts like a bare one.
  const Case cases[] = {
      {"gim", "(?i)(?m)"},
      {"smi", "(?i)(?m)(?s)"},
      {"gsi", "(?i)(?s)"},
      {"mmm", "(?m)"},
      {"I", ""},
      {"", ""},
      {"IMS", ""},
      {"xs", "(?s)"},
      {"i(?s)", "(?i)(?s)"},
  };
  for (const Case& c : cases) EXPECT_EQ(flagPrefix(c.flags), c.prefix) << c.flags;
}

TEST(CompileConfig, KeepsTheReadSettingsAndTheTextAsReceived) {
  const std::string text =
      R"({"maxDepth": 5, "maxStringLength": 20, "sanitize": false, "redactPatterns": ["\\d+"]})";
  Result<CompiledConfig> config = compileConfig(text);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->sourceJson, text);
  EXPECT_EQ(config->settings.maxDepth, 5u);
  EXPECT_EQ(config->settings.maxStringLength, 20u);
  EXPECT_FALSE(config->settings.sanitize);
  ASSERT_EQ(config->redactRegexes.size(), 1u);
  // The JSON holds two backslashes, which its escape rules reduce to one, so the regex is a
  // backslash followed by d+.
  EXPECT_EQ(config->redactRegexes[0].pattern(), "\\d+");
}

TEST(CompileConfig, RulesCompileWithTheirFlagPrefix) {
  Result<CompiledConfig> config = compileConfig(R"({"maskingRules": [
      {"pattern": "^card$", "flags": "gim", "spec": {"unmaskEnd": 4}},
      ["^a.b$", "s"],
      ["token", "I"]]})");
  ASSERT_TRUE(config);
  const auto& rules = config->compiledRules;
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].regex.pattern(), "(?i)(?m)^card$");
  // Needs both flags: i to match CARD, and m so that ^ and $ match at the inner line; g adds
  // nothing to the prefix.
  EXPECT_TRUE(rules[0].regex.isMatch("x\nCARD\ny"));
  EXPECT_EQ(rules[0].spec.unmaskEnd, 4u);
  EXPECT_EQ(rules[0].spec.maskChar, "*");
  EXPECT_TRUE(rules[1].regex.isMatch("a\nb"));
  EXPECT_EQ(rules[1].spec.maskChar, "");  // no spec: the zero spec
  EXPECT_FALSE(rules[2].regex.isMatch("TOKEN"));
}

TEST(CompileConfig, FailsOnAnyUnreadableTextOrBadPatternWithTheReason) {
  struct Case {
    std::string text;
    std::string reason;
  };
  // In "a(" the parenthesis is at offset 1; behind the four characters of "(?i)" it is at 5. Two
  // flags shift a pattern's start to 8.
  const Case cases[] = {
      // The reading's own reasons pass through unchanged.
      {"", "invalid JSON at offset 0"},
      {"[1]", "sensitiveFields: expected an array, found a number"},
      // A pattern is named by its place in its list, with the engine's message and offset.
      {R"({"redactPatterns": ["ok", "a("]})",
       "redactPatterns[1]: missing closing parenthesis at offset 1"},
      {R"({"redactPatterns": ["x{2,1}"]})",
       "redactPatterns[0]: invalid repetition range (maximum below minimum) at offset 1"},
      {R"({"maskingRules": [["ok"], {"pattern": "a("}]})",
       "maskingRules[1].pattern: missing closing parenthesis at offset 1"},
      // The offset of a rule with flags counts the prefix its flags add.
      {R"({"maskingRules": [{"pattern": "a(", "flags": "gi"}]})",
       "maskingRules[0].pattern with flag prefix \"(?i)\": missing closing parenthesis at offset "
       "5"},
      {R"({"maskingRules": [{"pattern": "(?<=a)b", "flags": "ms"}]})",
       "maskingRules[0].pattern with flag prefix \"(?m)(?s)\": look-around is not supported at "
       "offset 8"},
  };
  for (const Case& c : cases) {
    Result<CompiledConfig> config = compileConfig(c.text);
    ASSERT_FALSE(config.ok()) << c.text;
    EXPECT_EQ(config.error(), c.reason) << c.text;
  }
  // Empty patterns are accepted, in both lists.
  EXPECT_TRUE(compileConfig(R"({"redactPatterns": [""], "maskingRules": [[""]]})"));
}

TEST(CompileConfig, SensitiveNamesAreFullyLowerCasedAndKeptOnce) {
  Result<CompiledConfig> config = compileConfig(
      R"({"sensitiveFields": ["Password", "password", "PASSWORD", "", "\u039F\u0394\u039F\u03A3",
                              "\u0130d"]})");
  ASSERT_TRUE(config);
  // The capital sigma ends its word, so it becomes the final form, and U+0130 becomes i plus a
  // combining dot. The last literal is split because d would otherwise be read as another hex
  // digit of the escape.
  EXPECT_EQ(config->sensitiveNames.names(),
            (std::vector<std::string>{"password", "", "\xce\xbf\xce\xb4\xce\xbf\xcf\x82",
                                      "i\xcc\x87"
                                      "d"}));
}

}  // namespace
}  // namespace tv::config
