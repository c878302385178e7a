/*
 * Checks how classifyKey sorts a key into masked by rule, sensitive or ordinary. Each test builds
 * a configuration, asks through a masked or raw MaskingContext and compares the kind; the first
 * test compares the rule as well. The configuration must stay alive during the comparison, because
 * a returned rule points into its compiledRules.
 */
#include "masking/key_classification.h"

#include <gtest/gtest.h>

#include <string>

#include "masking_test_config.h"

namespace tv::masking {
namespace {

using Kind = KeyClass::Kind;
using testing::buildConfig;

TEST(ClassifyKey, RulesFirstThenSensitiveNames) {
  const config::CompiledConfig config = buildConfig({
      .sensitiveFields = {"Password", "card", "\xce\x9f\xce\x94\xce\x9f\xce\xa3"},  // ΟΔΟΣ
      .rules = {{"(?i)card", {}}, {"(?i)number", {}}},
  });
  const MaskingContext context = MaskingContext::masked(config);
  // Rules keep the order in which they are listed, so index 0 is the card rule. Comparing
  // addresses tells the two apart although their specs are equal.
  const auto* cardRule = &config.compiledRules[0];
  const auto* numberRule = &config.compiledRules[1];
  struct Case {
    std::string key;
    Kind kind;
    const config::CompiledMaskRule* rule;
  };
  const Case cases[] = {
      {"creditCardNumber", Kind::MaskedByRule, cardRule},  // both rules match: the first wins
      {"accountNumber", Kind::MaskedByRule, numberRule},   // a partial match selects the rule
      {"cardPassword", Kind::MaskedByRule, cardRule},      // the rule beats the name
      {"userPassword", Kind::Sensitive, nullptr},
      {"PASSWORD_HASH", Kind::Sensitive, nullptr},
      {"pass", Kind::Ordinary, nullptr},
      {"", Kind::Ordinary, nullptr},
      // Final sigma: ΟΔΟΣ lowers to οδος with ς, as the name did; ΟΔΟΣΑ keeps a medial σ.
      {"\xce\x9f\xce\x94\xce\x9f\xce\xa3", Kind::Sensitive, nullptr},
      {"\xce\x9f\xce\x94\xce\x9f\xce\xa3_id", Kind::Sensitive, nullptr},
      {"\xce\x9f\xce\x94\xce\x9f\xce\xa3\xce\x91", Kind::Ordinary, nullptr},
      {"\xce\xbf\xce\xb4\xce\xbf\xcf\x83", Kind::Ordinary, nullptr},  // οδοσ
  };
  for (const Case& c : cases) {
    const KeyClass result = classifyKey(c.key, context);
    EXPECT_EQ(result.kind, c.kind) << c.key;
    // For sensitive and ordinary keys this also checks that no rule comes back with the kind.
    EXPECT_EQ(result.rule, c.rule) << c.key;
  }
}

TEST(ClassifyKey, NamesAreSubstringsOfTheLowerCasedKey) {
  const config::CompiledConfig config = buildConfig({.sensitiveFields = {"card"}});
  const MaskingContext context = MaskingContext::masked(config);
  // The first two keys match only after lower-casing; in "cards" the name is followed by more
  // text.
  for (const char* key : {"creditCard", "CARD_NO", "cards"}) {
    EXPECT_EQ(classifyKey(key, context).kind, Kind::Sensitive) << key;
  }
  EXPECT_EQ(classifyKey("cart", context).kind, Kind::Ordinary);
}

TEST(ClassifyKey, WithoutSanitizeOnlyRulesApply) {
  const config::CompiledConfig config =
      buildConfig({.sensitiveFields = {"password"}, .rules = {{"token", {}}}, .sanitize = false});
  const MaskingContext context = MaskingContext::masked(config);
  EXPECT_EQ(classifyKey("apiToken", context).kind, Kind::Ordinary);  // rules are case-sensitive
  // Both the rule and the listed name fit this key, and the rule still applies with sanitize off.
  EXPECT_EQ(classifyKey("token_password", context).kind, Kind::MaskedByRule);
  EXPECT_EQ(classifyKey("password", context).kind, Kind::Ordinary);
}

TEST(ClassifyKey, TheEmptyNameMakesEveryKeySensitive) {
  // An empty name is a substring of any key, the empty key included.
  const config::CompiledConfig config = buildConfig({.sensitiveFields = {""}});
  EXPECT_EQ(classifyKey("", MaskingContext::masked(config)).kind, Kind::Sensitive);
  EXPECT_EQ(classifyKey("id", MaskingContext::masked(config)).kind, Kind::Sensitive);
  EXPECT_EQ(classifyKey("id", MaskingContext::raw(config)).kind, Kind::Ordinary);
}

TEST(ClassifyKey, TheRawContextHasNoRulesOrNames) {
  const config::CompiledConfig config =
      buildConfig({.sensitiveFields = {"password"}, .rules = {{"card", {}}}});
  // Under the masked context neither key would be ordinary: "password" is a listed name and "card"
  // matches the rule. The result therefore comes from the raw context alone.
  EXPECT_EQ(classifyKey("password", MaskingContext::raw(config)).kind, Kind::Ordinary);
  EXPECT_EQ(classifyKey("card", MaskingContext::raw(config)).kind, Kind::Ordinary);
}

}  // namespace
}  // namespace tv::masking
