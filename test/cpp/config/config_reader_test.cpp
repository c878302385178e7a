#include "config/config_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::config {
namespace {

// A compact rendering of every field, so a table row states the whole expected record.
std::string describe(const std::vector<std::string>& list) {
  std::string out = "[";
  for (const std::string& item : list) out += (out.size() > 1 ? "," : "") + item;
  return out + "]";
}

std::string describe(const std::optional<std::string>& text) {
  return text ? "'" + *text + "'" : "-";
}

std::string describe(const MaskSpec& spec) {
  return "{redact=" + std::to_string(spec.redact) + " start=" + std::to_string(spec.unmaskStart) +
         " end=" + std::to_string(spec.unmaskEnd) + " scope=" + describe(spec.scope) +
         " keepAfter=" + describe(spec.keepAfter) + " maskChar='" + spec.maskChar +
         "' preserve=" + std::to_string(spec.preserveLength) + "}";
}

std::string describe(const std::optional<FastSerializeConfig>& config) {
  if (!config) return "<fails>";
  std::string rules;
  for (const MaskRuleConfig& rule : config->maskingRules) {
    rules += " rule(" + rule.pattern + "|" + rule.flags + "|" + describe(rule.spec) + ")";
  }
  return "names=" + describe(config->sensitiveFields) +
         " patterns=" + describe(config->redactPatterns) + rules +
         " depth=" + std::to_string(config->maxDepth) +
         " length=" + std::to_string(config->maxStringLength) +
         " sanitize=" + std::to_string(config->sanitize);
}

const std::string kDefaults = "names=[] patterns=[] depth=10 length=300 sanitize=1";
const std::string kZeroSpec = "{redact=0 start=0 end=0 scope=- keepAfter=- maskChar='' preserve=0}";
const std::string kSpecDefaults =
    "{redact=0 start=0 end=0 scope=- keepAfter=- maskChar='*' preserve=1}";

std::string withRule(const std::string& rule) {
  return "names=[] patterns=[] " + rule + " depth=10 length=300 sanitize=1";
}

struct Case {
  std::string text;
  std::string expected;  // "<fails>" when reading must fail
};

void expectReads(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(describe(readConfig(c.text)), c.expected) << c.text;
}

TEST(ConfigReader, ReadsBothShapesOfTheConfiguration) {
  expectReads({
      {"{}", kDefaults},
      {"[]", kDefaults},
      {" \t\r\n{}\n", kDefaults},
      {"[[\"password\",\"Token\"]]",
       "names=[password,Token] patterns=[] depth=10 length=300 sanitize=1"},
      {R"({"sensitiveFields":["a"],"redactPatterns":["\\d+","x"],"maxDepth":3,)"
       R"("maxStringLength":18446744073709551615,"sanitize":false})",
       "names=[a] patterns=[\\d+,x] depth=3 length=18446744073709551615 sanitize=0"},
      {R"([["a"],["p"],[],0,0,false])", "names=[a] patterns=[p] depth=0 length=0 sanitize=0"},
      {R"({"maxDepth":4294967295})", "names=[] patterns=[] depth=4294967295 length=300 sanitize=1"},
      {R"({"s\u0061nitize":false})", "names=[] patterns=[] depth=10 length=300 sanitize=0"},
      {R"({"MaxDepth":1,"maxdepth":2})", kDefaults},  // keys differ in case: extra keys
      {R"({"extra":1,"extra":{"a":[1,{"b":null}]},"other":"\u00e4"})", kDefaults},
  });
}

TEST(ConfigReader, RejectsMalformedOrMistypedConfigurations) {
  expectReads({
      {"", "<fails>"},
      {"\xEF\xBB\xBF{}", "<fails>"},
      {"{} x", "<fails>"},
      {"{}{}", "<fails>"},
      {"{},", "<fails>"},
      {"null", "<fails>"},
      {"\"{}\"", "<fails>"},
      {"5", "<fails>"},
      {"true", "<fails>"},
      {"{\"extra\":[1,]}", "<fails>"},
      {"{\"extra\":1e400}", "<fails>"},
      {"{\"extra\":\"\\ud800\"}", "<fails>"},
      {"[[],[],[],10,300,true,1]", "<fails>"},  // seven elements
      {R"({"maxDepth":1,"maxDepth":1})", "<fails>"},
      {R"({"sensitiveFields":null})", "<fails>"},
      {R"({"sensitiveFields":"a"})", "<fails>"},
      {R"({"sensitiveFields":[1]})", "<fails>"},
      {R"({"sensitiveFields":[null]})", "<fails>"},
      {R"({"redactPatterns":{}})", "<fails>"},
      {R"({"maskingRules":null})", "<fails>"},
      {R"({"sanitize":null})", "<fails>"},
      {R"({"sanitize":1})", "<fails>"},
      {R"({"sanitize":"true"})", "<fails>"},
      {R"({"maxDepth":4294967296})", "<fails>"},
      {R"({"maxDepth":-1})", "<fails>"},
      {R"({"maxDepth":-0})", "<fails>"},
      {R"({"maxDepth":10.0})", "<fails>"},
      {R"({"maxDepth":1e1})", "<fails>"},
      {R"({"maxDepth":"10"})", "<fails>"},
      {R"({"maxStringLength":18446744073709551616})", "<fails>"},
      {R"({"maxStringLength":5.0})", "<fails>"},
  });
}

TEST(ConfigReader, ReadsMaskingRulesAndSpecs) {
  expectReads({
      {R"({"maskingRules":[{"pattern":"x"}]})", withRule("rule(x||" + kZeroSpec + ")")},
      {R"({"maskingRules":[["x","i"]]})", withRule("rule(x|i|" + kZeroSpec + ")")},
      {R"({"maskingRules":[{"flags":"i","pattern":"x"}]})",
       withRule("rule(x|i|" + kZeroSpec + ")")},
      {R"({"maskingRules":[{"pattern":"x","spec":{}}]})",
       withRule("rule(x||" + kSpecDefaults + ")")},
      {R"({"maskingRules":[["x","",[]]]})", withRule("rule(x||" + kSpecDefaults + ")")},
      {R"({"maskingRules":[{"pattern":"card","spec":{"unmaskEnd":4,"maskChar":"#",)"
       R"("preserveLength":false,"scope":null,"keepAfter":":","extra":[[]]}}]})",
       withRule("rule(card||{redact=0 start=0 end=4 scope=- keepAfter=':' maskChar='#' "
                "preserve=0})")},
      {R"({"maskingRules":[["p","m",[true,1,2,"digits",null,"",false]]]})",
       withRule("rule(p|m|{redact=1 start=1 end=2 scope='digits' keepAfter=- maskChar='' "
                "preserve=0})")},
      {R"({"maskingRules":[["a"],{"pattern":"b","extra":1,"extra":2}]})",
       withRule("rule(a||" + kZeroSpec + ") rule(b||" + kZeroSpec + ")")},
      {R"([[],[],[["a"]]])", withRule("rule(a||" + kZeroSpec + ")")},
  });
}

TEST(ConfigReader, RejectsBadRulesAndSpecs) {
  expectReads({
      {R"({"maskingRules":[{"flags":"i"}]})", "<fails>"},  // no pattern
      {R"({"maskingRules":[[]]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":null}]})", "<fails>"},
      {R"({"maskingRules":[["x","i",{},1]]})", "<fails>"},  // four elements
      {R"({"maskingRules":[{"pattern":"x","pattern":"y"}]})", "<fails>"},
      {R"({"maskingRules":["x"]})", "<fails>"},
      {R"({"maskingRules":[null]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","spec":null}]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","spec":"*"}]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","flags":null}]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","spec":{"maskChar":null}}]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","spec":{"scope":1}}]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","spec":{"redact":0}}]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","spec":{"unmaskStart":-0}}]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","spec":{"unmaskEnd":1e3}}]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","spec":{"redact":true,"redact":true}}]})", "<fails>"},
      {R"({"maskingRules":[{"pattern":"x","spec":[false,0,0,null,null,"*",true,1]}]})",
       "<fails>"},  // eight elements
  });
}

TEST(ConfigReader, AcceptsDeepExtraValuesWithoutRecursing) {
  std::string deep;
  for (int i = 0; i < 400; ++i) deep += "[{\"a\":";
  deep += "0";
  for (int i = 0; i < 400; ++i) deep += "}]";
  EXPECT_EQ(describe(readConfig("{\"extra\":" + deep + ",\"maxDepth\":2}")),
            "names=[] patterns=[] depth=2 length=300 sanitize=1");
  // Any depth is accepted when the value is well-formed; an unclosed one is not.
  const std::string veryDeep = std::string(100'000, '[') + std::string(100'000, ']');
  EXPECT_TRUE(readConfig("{\"extra\":" + veryDeep + "}").has_value());
  std::string unclosed(1'000'000, '[');
  EXPECT_FALSE(readConfig("{\"extra\":" + unclosed + "}").has_value());
}

}  // namespace
}  // namespace tv::config
