/*
 * Turns the whole result of readConfig, record or error, into one line of text and compares it
 * with the line a table row expects. The describe overloads call one another, from the result down
 * to rules, specs, optional texts and lists. The constants and the small helpers build the
 * expected side in the same format, so a change to a describe overload has to be matched there.
 * Rows share no state, as each one parses its own text.
 */
#include "config/config_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::config {
namespace {

// A compact rendering of every field, so a table row states the whole expected record.
std::string describe(const std::vector<std::string>& list) {
  std::string out = "[";
  // The length passes 1 as soon as something follows the bracket, which is what puts the comma
  // before later items: "a" and "b" give [a,b].
  for (const std::string& item : list) out += (out.size() > 1 ? "," : "") + item;
  return out + "]";
}

std::string describe(const std::optional<std::string>& text) {
  // Quotes go around a present text only, so an absent one (-) and an empty one ('') stay distinct
  // in the expected lines.
  return text ? "'" + *text + "'" : "-";
}

std::string describe(const MaskSpec& spec) {
  return "{redact=" + std::to_string(spec.redact) + " start=" + std::to_string(spec.unmaskStart) +
         " end=" + std::to_string(spec.unmaskEnd) + " scope=" + describe(spec.scope) +
         " keepAfter=" + describe(spec.keepAfter) + " maskChar='" + spec.maskChar +
         "' preserve=" + std::to_string(spec.preserveLength) + "}";
}

std::string describe(const Result<FastSerializeConfig>& config) {
  // The error has to be handled first, because the fields below can be read only when the result
  // holds a record.
  if (!config) return "fails: " + config.error();
  std::string rules;
  for (const MaskRuleConfig& rule : config->maskingRules) {
    // Each rule brings its own leading space, so a record without rules renders exactly like
    // kDefaults, with no gap between patterns and depth.
    rules += " rule(" + rule.pattern + "|" + rule.flags + "|" + describe(rule.spec) + ")";
  }
  return "names=" + describe(config->sensitiveFields) +
         " patterns=" + describe(config->redactPatterns) + rules +
         " depth=" + std::to_string(config->maxDepth) +
         " length=" + std::to_string(config->maxStringLength) +
         " sanitize=" + std::to_string(config->sanitize);
}

const std::string kDefaults = "names=[] patterns=[] depth=10 length=300 sanitize=1";
// What a rule gets when it names no spec at all: an empty maskChar and preserve=0. This differs
// from kSpecDefaults, so the reader must keep a missing spec apart from an empty one.
const std::string kZeroSpec = "{redact=0 start=0 end=0 scope=- keepAfter=- maskChar='' preserve=0}";
// What a spec that is present but empty gets, written as {} or []: fields left out become '*' for
// maskChar and 1 for preserve.
const std::string kSpecDefaults =
    "{redact=0 start=0 end=0 scope=- keepAfter=- maskChar='*' preserve=1}";

std::string withRule(const std::string& rule) {
  // The rule comes without its leading space, since the text before it ends in one; several rules
  // are passed as one string joined by single spaces.
  return "names=[] patterns=[] " + rule + " depth=10 length=300 sanitize=1";
}

struct Case {
  std::string text;
  std::string expected;  // the record read, or "fails: " and the reason
};

void expectReads(const std::vector<Case>& cases) {
  // The input is printed on a mismatch to identify the row, and the remaining rows still run.
  for (const Case& c : cases) EXPECT_EQ(describe(readConfig(c.text)), c.expected) << c.text;
}

std::string fails(const std::string& reason) {
  return "fails: " + reason;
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

// A reason starts with the path to the field, if there is one, and syntax errors add a byte offset
// counted from 0. In {"extra":[1,]} the bracket after the comma is byte 12, so even the value of
// an ignored key must be well-formed. A seventh element gives "more than 6 elements" when a value
// is there, but a trailing comma in that place is a syntax error at offset 22. Known keys may not
// repeat, even with equal values.
TEST(ConfigReader, RejectsMalformedOrMistypedConfigurationsWithTheReason) {
  const std::string uint32 = "expected an integer from 0 to 4294967295";
  const std::string uint64 = "expected an integer from 0 to 18446744073709551615";
  // Added when the value is a number but spelled wrongly or too large; another type gets ", found
  // ..." instead. The spelling decides, not the value: -0, 10.0 and 1e1 are refused although they
  // equal whole numbers.
  const std::string plainly = " written without sign, fraction or exponent";
  expectReads({
      {"", fails("invalid JSON at offset 0")},
      {"\xEF\xBB\xBF{}", fails("invalid JSON at offset 0")},
      {"{} x", fails("invalid JSON at offset 3")},
      {"{}{}", fails("invalid JSON at offset 2")},
      {"{},", fails("invalid JSON at offset 2")},
      {"null", fails("expected an object or an array, found null")},
      {"\"{}\"", fails("expected an object or an array, found a string")},
      {"5", fails("expected an object or an array, found a number")},
      {"true", fails("expected an object or an array, found a boolean")},
      {"{\"extra\":[1,]}", fails("extra: invalid JSON at offset 12")},
      {"{\"extra\":1e400}", fails("extra: invalid JSON at offset 14")},
      {"{\"extra\":\"\\ud800\"}", fails("extra: invalid JSON at offset 16")},
      {"[[],[],[],10,300,true,1]", fails("more than 6 elements")},
      {"[[],[],[],10,300,true,]", fails("invalid JSON at offset 22")},
      {R"({"maxDepth":1,"maxDepth":1})", fails("maxDepth: given twice")},
      {R"({"sensitiveFields":null})", fails("sensitiveFields: expected an array, found null")},
      {R"({"sensitiveFields":"a"})", fails("sensitiveFields: expected an array, found a string")},
      {R"({"sensitiveFields":[1]})",
       fails("sensitiveFields[0]: expected a string, found a number")},
      {R"({"sensitiveFields":["a",null]})",
       fails("sensitiveFields[1]: expected a string, found null")},
      {R"({"sensitiveFields":["a",]})", fails("sensitiveFields[1]: invalid JSON at offset 24")},
      {R"({"redactPatterns":{}})", fails("redactPatterns: expected an array, found an object")},
      {R"({"maskingRules":null})", fails("maskingRules: expected an array, found null")},
      {R"({"sanitize":null})", fails("sanitize: expected a boolean, found null")},
      {R"({"sanitize":1})", fails("sanitize: expected a boolean, found a number")},
      {R"({"sanitize":"true"})", fails("sanitize: expected a boolean, found a string")},
      {R"({"maxDepth":4294967296})", fails("maxDepth: " + uint32 + plainly)},
      {R"({"maxDepth":-1})", fails("maxDepth: " + uint32 + plainly)},
      {R"({"maxDepth":-0})", fails("maxDepth: " + uint32 + plainly)},
      {R"({"maxDepth":10.0})", fails("maxDepth: " + uint32 + plainly)},
      {R"({"maxDepth":1e1})", fails("maxDepth: " + uint32 + plainly)},
      {R"({"maxDepth":"10"})", fails("maxDepth: " + uint32 + ", found a string")},
      {R"([[],[],[],"10"])", fails("maxDepth: " + uint32 + ", found a string")},
      {R"({"maxStringLength":18446744073709551616})",
       fails("maxStringLength: " + uint64 + plainly)},
      {R"({"maxStringLength":5.0})", fails("maxStringLength: " + uint64 + plainly)},
  });
}

// A rule in array form is pattern, flags, spec. A spec in array form is redact, unmaskStart,
// unmaskEnd, scope, keepAfter, maskChar, preserveLength, so in [true,1,2,"digits",null,"",false]
// the null leaves keepAfter absent and the "" makes maskChar empty. Object and array forms can be
// mixed within one list.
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

// Paths name the field even when the text used positions: the 1e3 in [["x","",[false,1e3]]] is
// reported as maskingRules[0].spec.unmaskStart. A null is refused for the pattern, flags, spec and
// maskChar, while scope takes a string or null. An empty rule array fails for its missing pattern,
// whereas an empty spec array is valid.
TEST(ConfigReader, RejectsBadRulesAndSpecsWithTheReason) {
  expectReads({
      {R"({"maskingRules":[{"flags":"i"}]})", fails("maskingRules[0].pattern: missing")},
      {R"({"maskingRules":[["a"],[]]})", fails("maskingRules[1].pattern: missing")},
      {R"({"maskingRules":[{"pattern":null}]})",
       fails("maskingRules[0].pattern: expected a string, found null")},
      {R"({"maskingRules":[["x","i",{},1]]})", fails("maskingRules[0]: more than 3 elements")},
      {R"({"maskingRules":[{"pattern":"x","pattern":"y"}]})",
       fails("maskingRules[0].pattern: given twice")},
      {R"({"maskingRules":["x"]})",
       fails("maskingRules[0]: expected an object or an array, found a string")},
      {R"({"maskingRules":[null]})",
       fails("maskingRules[0]: expected an object or an array, found null")},
      {R"({"maskingRules":[{"pattern":"x","spec":null}]})",
       fails("maskingRules[0].spec: expected an object or an array, found null")},
      {R"({"maskingRules":[{"pattern":"x","spec":"*"}]})",
       fails("maskingRules[0].spec: expected an object or an array, found a string")},
      {R"({"maskingRules":[{"pattern":"x","flags":null}]})",
       fails("maskingRules[0].flags: expected a string, found null")},
      {R"({"maskingRules":[{"pattern":"x","spec":{"maskChar":null}}]})",
       fails("maskingRules[0].spec.maskChar: expected a string, found null")},
      {R"({"maskingRules":[{"pattern":"x","spec":{"scope":1}}]})",
       fails("maskingRules[0].spec.scope: expected a string or null, found a number")},
      {R"({"maskingRules":[{"pattern":"x","spec":{"redact":0}}]})",
       fails("maskingRules[0].spec.redact: expected a boolean, found a number")},
      {R"({"maskingRules":[{"pattern":"x","spec":{"unmaskStart":-0}}]})",
       fails("maskingRules[0].spec.unmaskStart: expected an integer from 0 to "
             "18446744073709551615 written without sign, fraction or exponent")},
      {R"({"maskingRules":[["x","",[false,1e3]]]})",
       fails("maskingRules[0].spec.unmaskStart: expected an integer from 0 to "
             "18446744073709551615 written without sign, fraction or exponent")},
      {R"({"maskingRules":[{"pattern":"x","spec":{"redact":true,"redact":true}}]})",
       fails("maskingRules[0].spec.redact: given twice")},
      {R"({"maskingRules":[{"pattern":"x","spec":[false,0,0,null,null,"*",true,1]}]})",
       fails("maskingRules[0].spec: more than 7 elements")},
      {R"({"maskingRules":[{"pattern":"x","spec":{"extra":[}}]})",
       fails("maskingRules[0].spec.extra: invalid JSON at offset 49")},
  });
}

TEST(ConfigReader, AcceptsDeepExtraValuesWithoutRecursing) {
  std::string deep;
  // Each round opens an array and an object, so 400 rounds make 800 levels, closed below in the
  // reverse order.
  for (int i = 0; i < 400; ++i) deep += "[{\"a\":";
  deep += "0";
  for (int i = 0; i < 400; ++i) deep += "}]";
  // maxDepth stands behind the deep value, so reading 2 shows that skipping stopped exactly at the
  // end of that value.
  EXPECT_EQ(describe(readConfig("{\"extra\":" + deep + ",\"maxDepth\":2}")),
            "names=[] patterns=[] depth=2 length=300 sanitize=1");
  // Any depth is accepted when the value is well-formed; an unclosed one is not.
  const std::string veryDeep = std::string(100'000, '[') + std::string(100'000, ']');
  EXPECT_TRUE(readConfig("{\"extra\":" + veryDeep + "}").ok());
  std::string unclosed(1'000'000, '[');
  // The nine bytes of {"extra": come first and the million brackets fill offsets 9 to 1000008, so
  // the brace that cannot close an array is at 1000009.
  EXPECT_EQ(describe(readConfig("{\"extra\":" + unclosed + "}")),
            fails("extra: invalid JSON at offset 1000009"));
}

}  // namespace
}  // namespace tv::config
