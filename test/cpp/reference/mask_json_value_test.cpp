#include "reference/mask_json_value.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/config_compiler.h"
#include "json/json_tree_builder.h"
#include "json/json_writer.h"
#include "json_metadata/metadata_tape.h"

namespace tv::reference {
namespace {

using json::JsonValue;
using masking::MaskingContext;

config::CompiledConfig compiled(std::string_view text) {
  Result<config::CompiledConfig> config = config::compileConfig(text);
  EXPECT_TRUE(config.ok()) << text << ": " << config.error();
  return config ? std::move(*config) : config::CompiledConfig{};
}

JsonValue parsed(std::string_view text) {
  Result<JsonValue> value = json::parseJsonValue(text, json_metadata::kMaxMetadataNesting);
  EXPECT_TRUE(value.ok()) << text;
  return value ? std::move(value).value() : JsonValue();
}

std::string written(const JsonValue& value) {
  std::string out;
  json::writeJsonText(value, out);
  return out;
}

std::string masked(std::string_view text, const MaskingContext& context, uint32_t depth = 0) {
  return written(maskJsonValue(parsed(text), context, depth));
}

const config::CompiledConfig& shallow() {
  static const config::CompiledConfig config = compiled(R"({
    "sensitiveFields": ["secret"],
    "redactPatterns": ["\\d{4}"],
    "maskingRules": [{"pattern": "^pin", "spec": {"unmaskStart": 1, "maskChar": "*"}}],
    "maxDepth": 1,
    "maxStringLength": 16
  })");
  return config;
}

struct MaskCase {
  std::string_view metadata;
  std::string_view masked;
  std::string_view raw;
};

TEST(MaskJsonValue, TreatsEveryValueByItsDepthAndKey) {
  const MaskCase cases[] = {
      // Scalars keep their kind; strings are cut and redacted.
      {R"([null,true,-3,7,1.5,"ab 1234","abcdefghijklmnopqrs"])",
       R"([null,true,-3,7,1.5,"ab [REDACTED]","abcdefghijklm..."])",
       R"([null,true,-3,7,1.5,"ab 1234","abcdefghijklm..."])"},
      // Depth counts every array and object level.
      {R"({"a":{"b":1},"c":[],"d":[[]]})",
       R"({"a":{"b":"[MAX_DEPTH]"},"c":[],"d":["[MAX_DEPTH]"]})",
       R"({"a":{"b":"[MAX_DEPTH]"},"c":[],"d":["[MAX_DEPTH]"]})"},
      // Sensitive values go whole; rule values are masked past the depth limit, uncut.
      {R"({"mySecret":{"x":1},"o":{"pin":"123456789012345678","pins":[1],"secret":2}})",
       R"({"mySecret":"[REDACTED]","o":{"pin":"1*****************","pins":"[REDACTED]",)"
       R"("secret":"[REDACTED]"}})",
       R"({"mySecret":{"x":"[MAX_DEPTH]"},"o":{"pin":"[MAX_DEPTH]","pins":"[MAX_DEPTH]",)"
       R"("secret":"[MAX_DEPTH]"}})"},
      // A string under a rule loses its escape sequences before the mask counts characters.
      {"{\"pin\":\"\\u001b[1m12\\u001b[0m\"}", R"({"pin":"1*"})", R"({"pin":"12"})"},
      {R"("\u001b[31m1234")", R"("[REDACTED]")", R"("1234")"},
  };
  const MaskingContext maskedContext = MaskingContext::masked(shallow());
  const MaskingContext rawContext = MaskingContext::raw(shallow());
  for (const MaskCase& c : cases) {
    EXPECT_EQ(masked(c.metadata, maskedContext), c.masked) << c.metadata;
    EXPECT_EQ(masked(c.metadata, rawContext), c.raw) << c.metadata;
  }
}

TEST(MaskJsonValue, StartsCountingAtTheGivenDepth) {
  const MaskingContext context = MaskingContext::masked(shallow());
  EXPECT_EQ(masked(R"([1,{"pin":"42"}])", context, 1), R"(["[MAX_DEPTH]","[MAX_DEPTH]"])");
  EXPECT_EQ(masked(R"({"pin":"42","a":1})", context, 1), R"({"a":"[MAX_DEPTH]","pin":"4*"})");
  EXPECT_EQ(masked("[1]", context, 2), R"("[MAX_DEPTH]")");
}

TEST(MaskJsonValue, DeepTreesAreWalkedWithoutRecursionLimits) {
  static const config::CompiledConfig deep = compiled(R"({"maxDepth": 4294967295})");
  const MaskingContext context = MaskingContext::masked(deep);
  const std::string text = std::string(127, '[') + R"("x")" + std::string(127, ']');
  EXPECT_EQ(masked(text, context), text);
}

TEST(MaskJsonValue, AStringThatNeedsNoChangeKeepsItsBuffer) {
  static const config::CompiledConfig roomy = compiled(R"({"redactPatterns": ["zzz"]})");
  JsonValue value = parsed(R"({"a":["a string well beyond the small-string buffer"]})");
  const char* before = value.asObject().find("a")->asArray()[0].asString().data();
  const JsonValue result = maskJsonValue(std::move(value), MaskingContext::masked(roomy), 0);
  EXPECT_EQ(result.asObject().find("a")->asArray()[0].asString().data(), before);
}

}  // namespace
}  // namespace tv::reference
