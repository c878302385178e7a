// The tape path (read once, masked while written) against the reference tree path (parse,
// limitJsonValue, maskJsonValue, serializeLogEntry), on seeded random metadata
// texts under small limits, so that repeated and unsorted keys, the "_truncated" member, the
// items marker, the depth limit, escapes, every key class and arrays of records meet.

#include "json_metadata/tape_rendering.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_compiler.h"
#include "json_metadata/metadata_tape.h"
#include "reference/limit_json_value.h"
#include "reference/mask_json_value.h"
#include "reference/metadata_text.h"
#include "serialize/log_entry.h"

namespace tv::json_metadata {
namespace {

using masking::MaskingContext;
using reference::limitJsonValue;
using reference::maskJsonValue;
using reference::readMetadataText;

constexpr uint32_t kMembers = 4;
constexpr uint32_t kItems = 3;

config::CompiledConfig compiled(std::string_view text) {
  Result<config::CompiledConfig> config = config::compileConfig(text);
  EXPECT_TRUE(config.ok()) << text << ": " << config.error();
  return config ? std::move(*config) : config::CompiledConfig{};
}

std::optional<std::string> viaTree(std::string_view text, const MaskingContext& context) {
  std::optional<json::JsonValue> metadata = readMetadataText(text);
  if (!metadata) return std::nullopt;
  json::JsonValue limited = limitJsonValue(std::move(*metadata), kMembers, kItems);
  return serialize::serializeLogEntry("info", "m\"x", 1.7e12, "svc",
                                      maskJsonValue(std::move(limited), context, 0));
}

// `differences`, when given, is recorded; `memory`, when given, is what the rendering keeps
// from call to call.
std::optional<std::string> viaTape(MetadataTape& tape, std::string_view text,
                                   const MaskingContext& context,
                                   RawDifferences* differences = nullptr,
                                   RenderingMemory* memory = nullptr) {
  if (!tape.read(text, kMembers, kItems)) return std::nullopt;
  masking::KeyClassCache keyClasses;  // fresh: the test's configurations do not outlive the test
  masking::StringScratch scratch;
  std::string out;
  writeTapeEntry("info", "m\"x", 1.7e12, "svc", tape, context, keyClasses, scratch, out,
                 differences, memory);
  return out;
}

// Random metadata texts: the keys include fixed entry keys, sensitive and rule keys, repeats
// and "_truncated"; strings carry escapes, terminal escapes and redaction-pattern matches.
class TextMaker {
 public:
  explicit TextMaker(uint32_t seed) : random_(seed) {}

  std::string value(int depth) {
    const int pick = static_cast<int>(random_() % (depth > 4 ? 6 : 9));
    switch (pick) {
      case 0:
        return "null";
      case 1:
        return random_() % 2 ? "true" : "false";
      case 2:
        return number();
      case 3:
      case 4:
      case 5:
        return string();
      case 6:
      case 7:
        return object(depth);
      default:
        return array(depth);
    }
  }

 private:
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }

  std::string number() {
    static const std::vector<std::string> numbers = {"0",
                                                     "-0",
                                                     "42",
                                                     "-7",
                                                     "12.5",
                                                     "1e3",
                                                     "0.1",
                                                     "18446744073709551615",
                                                     "-9223372036854775808",
                                                     "18446744073709551616",
                                                     "1.5e-7",
                                                     "123456.789",
                                                     "3.0",
                                                     "-2.25e+20"};
    return numbers[below(static_cast<uint32_t>(numbers.size()))];
  }

  std::string string() {
    static const std::vector<std::string> texts = {
        "plain",
        "",
        "tab\\there",
        "quote \\\" in",
        "\\u00e9t\\u00e9",
        "caf\xc3\xa9",
        "\\u001b[31mred\\u001b[0m",
        "\xc2\x9b"
        "2Jcleared",
        "ssn 123-45-6789 here",
        "mail bob@example.com now",
        "a fairly long text that the length limit will cut",
        "\\ud83d\\ude00 smile"};
    return "\"" + texts[below(static_cast<uint32_t>(texts.size()))] + "\"";
  }

  std::string key() {
    static const std::vector<std::string> keys = {
        "a", "b", "c", "B", "zeta", "level", "message", "metadata", "timestamp", "password",
        "userToken", "cardNumber", "CARD", "_truncated", "n\\u00e4me", "k\\\"q",
        // first eight bytes alike: the order falls to the rest of the text
        "cardNumbers", "cardNumber2", "a\\u0000", "timestamps", "\xc3\xa9t\xc3\xa9",
        // first sixteen bytes alike
        "recordIdentifier1", "recordIdentifier2"};
    return "\"" + keys[below(static_cast<uint32_t>(keys.size()))] + "\"";
  }

  std::string object(int depth) {
    std::string text = "{";
    const uint32_t count = below(8);
    for (uint32_t i = 0; i < count; ++i) {
      if (i > 0) text += ',';
      text += key() + (below(4) == 0 ? " : " : ":") + value(depth + 1);
    }
    return text + "}";
  }

  std::string array(int depth) {
    if (below(3) == 0) return records(depth);
    std::string text = "[";
    const uint32_t count = below(6);
    for (uint32_t i = 0; i < count; ++i) {
      if (i > 0) text += below(4) == 0 ? " , " : ",";
      text += value(depth + 1);
    }
    return text + "]";
  }

  // Objects that mostly repeat one key sequence (repeats included), as arrays of records do;
  // now and then one swaps two keys or changes one.
  std::string records(int depth) {
    std::vector<std::string> keys(below(5));
    for (std::string& k : keys) k = key();
    std::string text = "[";
    const uint32_t count = 1 + below(5);
    for (uint32_t i = 0; i < count; ++i) {
      if (i > 0) text += ',';
      std::vector<std::string> these = keys;
      if (these.size() > 1 && below(4) == 0) std::swap(these[0], these[1]);
      if (!these.empty() && below(5) == 0) these.back() = key();
      text += '{';
      for (size_t k = 0; k < these.size(); ++k) {
        if (k > 0) text += ',';
        text += these[k] + ":" + value(depth + 2);
      }
      text += '}';
    }
    return text + "]";
  }

  std::mt19937 random_;
};

TEST(TapeRendering, WritesWhatTheTreePathWritesOnRandomMetadata) {
  const std::vector<config::CompiledConfig> configs = [] {
    std::vector<config::CompiledConfig> list;
    list.push_back(compiled(R"({"sensitiveFields":["password","token"],
        "redactPatterns":["\\b\\d{3}-\\d{2}-\\d{4}\\b","[a-z]+@[a-z.]+"],
        "maskingRules":[{"pattern":"card","flags":"i","spec":{"scope":"digits","unmaskEnd":2}}],
        "maxDepth":3,"maxStringLength":20})"));
    list.push_back(compiled(R"({"sensitiveFields":["trunc","a"],"maskingRules":[
        {"pattern":"^_tr","spec":{"unmaskStart":1}},{"pattern":"zeta","spec":{"redact":true}}],
        "maxDepth":1,"maxStringLength":8,"sanitize":true})"));
    list.push_back(compiled(R"({"sensitiveFields":["password"],"maxDepth":0,
        "maxStringLength":300,"sanitize":false})"));
    list.push_back(config::CompiledConfig{});
    return list;
  }();

  MetadataTape tape;  // reused, as the entry points reuse theirs
  // What the renderings keep from call to call, per configuration as they take turns: the
  // masked and raw renderings of one call, and a raw rendering of its own.
  std::vector<RenderingMemory> memories(2 * configs.size());
  TextMaker maker(20261231);
  int applied = 0;
  int notApplied = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = maker.value(0);
    if (round % 50 == 0) text = " \t" + text + "\n";
    if (round % 97 == 0) text += ",";  // invalid
    for (size_t c = 0; c < configs.size(); ++c) {
      const config::CompiledConfig& config = configs[c];
      RawDifferences differences;
      const MaskingContext masked = MaskingContext::masked(config);
      const MaskingContext raw = MaskingContext::raw(config);
      const std::optional<std::string> maskedText =
          viaTape(tape, text, masked, &differences, &memories[2 * c]);
      const std::optional<std::string> rawText =
          viaTape(tape, text, raw, nullptr, &memories[2 * c + 1]);
      ASSERT_EQ(maskedText, viaTree(text, masked)) << text;
      ASSERT_EQ(rawText, viaTree(text, raw)) << text;
      if (!maskedText) continue;
      // The dual call builds its raw text from the masked one and the differences.
      std::string assembled = "left from before";
      assembleRawText(*maskedText, differences, assembled);
      ASSERT_EQ(assembled, *rawText) << text;
      // No differences recorded: the dual call hands out the masked text as the raw one.
      const bool maskingChanged = !differences.spans.empty();
      (maskingChanged ? applied : notApplied)++;
      if (!maskingChanged) {
        ASSERT_EQ(maskedText, rawText) << text;
      }
    }
  }
  EXPECT_GT(applied, 100);
  EXPECT_GT(notApplied, 100);
}

TEST(TapeRendering, NullAndBlankMetadataAddNothing) {
  const config::CompiledConfig config = compiled("{}");
  MetadataTape tape;
  for (std::string_view text : {"", "  \n", "null", " null ", "\xc2\xa0"}) {
    ASSERT_EQ(viaTape(tape, text, MaskingContext::masked(config)),
              viaTree(text, MaskingContext::masked(config)))
        << text;
  }
}

}  // namespace
}  // namespace tv::json_metadata
