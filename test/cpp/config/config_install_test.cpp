// The installation slot is process-wide and fills once, so this program walks one sequence of
// calls from an empty slot.
#include <gtest/gtest.h>

#include <string>

#include "config/config_in_force.h"

namespace tv::config {
namespace {

TEST(ConfigInForce, DefaultUntilTheFirstSuccessfulInstallThenFixed) {
  const CompiledConfig& initial = currentConfig();
  EXPECT_EQ(&initial, &currentConfig());
  EXPECT_EQ(initial.settings.maxDepth, 0u);
  EXPECT_EQ(initial.settings.maxStringLength, 0u);
  EXPECT_FALSE(initial.settings.sanitize);
  EXPECT_TRUE(initial.sensitiveNames.empty());
  EXPECT_TRUE(initial.redactRegexes.empty());
  EXPECT_TRUE(initial.compiledRules.empty());
  EXPECT_EQ(initial.sourceJson, "");

  // Failures install nothing.
  EXPECT_FALSE(configureNative(""));
  EXPECT_FALSE(configureNative("{\"maxDepth\": "));
  EXPECT_FALSE(configureNative(R"({"redactPatterns": ["("]})"));
  EXPECT_FALSE(configureNative(R"({"maskingRules": [["x", "", {}], ["("]]})"));
  EXPECT_EQ(&currentConfig(), &initial);

  const std::string text = R"({"maxDepth": 5, "sensitiveFields": ["Secret"]})";
  EXPECT_TRUE(configureNative(text));
  const CompiledConfig& installed = currentConfig();
  EXPECT_NE(&installed, &initial);
  EXPECT_EQ(installed.sourceJson, text);
  EXPECT_EQ(installed.settings.maxDepth, 5u);
  EXPECT_TRUE(installed.sensitiveNames.anyContainedIn("topsecret"));

  // Only the byte-identical text is confirmed; nothing replaces the installed record.
  EXPECT_TRUE(configureNative(text));
  EXPECT_TRUE(configureNative(std::string(text)));
  EXPECT_FALSE(configureNative(text + " "));
  EXPECT_FALSE(configureNative(R"({"sensitiveFields": ["Secret"], "maxDepth": 5})"));
  EXPECT_FALSE(configureNative("{}"));
  EXPECT_FALSE(configureNative(""));
  EXPECT_FALSE(configureNative("{"));
  EXPECT_EQ(&currentConfig(), &installed);
  EXPECT_EQ(currentConfig().settings.maxDepth, 5u);
  // The default record outlives the installation for calls that took it earlier.
  EXPECT_EQ(initial.settings.maxStringLength, 0u);
}

}  // namespace
}  // namespace tv::config
