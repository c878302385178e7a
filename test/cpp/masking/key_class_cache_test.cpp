#include "masking/key_class_cache.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "masking_test_config.h"

namespace tv::masking {
namespace {

using testing::buildConfig;

void expectSameClass(const KeyClass& cached, const KeyClass& direct, const std::string& key) {
  EXPECT_EQ(cached.kind, direct.kind) << "key of " << key.size() << " bytes: " << key;
  EXPECT_EQ(cached.rule, direct.rule) << "key of " << key.size() << " bytes: " << key;
}

// Keys of every length up to past the longest cached one, from a few bytes (NUL included),
// so that many share their first 16 bytes or differ only in the last one, and enough of them
// to fill the table more than once.
std::vector<std::string> randomKeys() {
  std::mt19937 random(20261231);
  const std::string alphabet("abkeyZ\0_", 8);
  std::vector<std::string> keys;
  for (int i = 0; i < 12000; ++i) {
    const size_t size = random() % 140;
    std::string key(size, 'a');
    for (char& c : key) c = alphabet[random() % alphabet.size()];
    keys.push_back(key);
    if (!key.empty()) {
      key.back() = key.back() == 'a' ? 'b' : 'a';
      keys.push_back(key);
    }
  }
  return keys;
}

TEST(KeyClassCache, AnswersAsClassifyKeyDoesForKeysOfEveryLength) {
  const config::CompiledConfig config = buildConfig({
      .sensitiveFields = {"key", "bb"},
      .rules = {{"(?i)z\\x00", {}}, {"_a$", {}}},
  });
  const MaskingContext context = MaskingContext::masked(config);
  const std::vector<std::string> keys = randomKeys();
  KeyClassCache cache;
  for (int pass = 0; pass < 2; ++pass) {  // the second pass meets stored keys
    for (const std::string& key : keys) {
      expectSameClass(cache.classify(key, context), classifyKey(key, context), key);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(KeyClassCache, FollowsTheContextItIsAskedWith) {
  const config::CompiledConfig first = buildConfig({.sensitiveFields = {"token"}});
  const config::CompiledConfig second = buildConfig({.rules = {{"token", {}}}});
  const MaskingContext firstContext = MaskingContext::masked(first);
  const MaskingContext secondContext = MaskingContext::masked(second);
  const MaskingContext rawContext = MaskingContext::raw(first);
  KeyClassCache cache;
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(cache.classify("userToken", firstContext).kind, KeyClass::Kind::Sensitive);
    EXPECT_EQ(cache.classify("userToken", rawContext).kind, KeyClass::Kind::Ordinary);
    const KeyClass byRule = cache.classify("token", secondContext);
    EXPECT_EQ(byRule.kind, KeyClass::Kind::MaskedByRule);
    EXPECT_EQ(byRule.rule, &second.compiledRules[0]);
    EXPECT_EQ(cache.classify("userToken", secondContext).kind, KeyClass::Kind::Ordinary);
  }
}

// A configuration made where a freed one lay is another configuration, and so is a copy (its
// rules lie elsewhere): the cache keeps neither's classes for the other.
TEST(KeyClassCache, TellsConfigurationsApartThatShareAnAddress) {
  KeyClassCache cache;
  std::optional<config::CompiledConfig> slot;
  slot.emplace(buildConfig({.sensitiveFields = {"token"}}));
  EXPECT_EQ(cache.classify("token", MaskingContext::masked(*slot)).kind, KeyClass::Kind::Sensitive);
  slot.reset();
  slot.emplace(buildConfig({.sensitiveFields = {"other"}}));
  EXPECT_EQ(cache.classify("token", MaskingContext::masked(*slot)).kind, KeyClass::Kind::Ordinary);

  const config::CompiledConfig original = buildConfig({.rules = {{"token", {}}}});
  EXPECT_EQ(cache.classify("token", MaskingContext::masked(original)).rule,
            &original.compiledRules[0]);
  const config::CompiledConfig copy = original;
  EXPECT_EQ(cache.classify("token", MaskingContext::masked(copy)).rule, &copy.compiledRules[0]);
}

}  // namespace
}  // namespace tv::masking
