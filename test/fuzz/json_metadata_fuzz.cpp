// libFuzzer target for the whole JSON-metadata path: metadata text in, entry text out.
//
// The first input byte chooses one of a few fixed configurations, compiled once; the rest is
// the metadata text. The pipeline (read, limit, mask, write) runs with the chosen
// configuration, and its output must be one valid JSON object whose keys ascend at every level,
// within the item and member limits, with every sensitive key redacted and every rule key
// holding a string. The two entry points, given the same configuration, must give exactly the
// pipeline's masked and raw texts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_compiler.h"
#include "fuzz_checks.h"
#include "json/json_pull_reader.h"
#include "json/json_value.h"
#include "json_metadata/serialize_from_json.h"
#include "masking/masking_context.h"
#include "reference/mask_json_value.h"
#include "reference/metadata_text.h"
#include "serialize/log_entry.h"

namespace {

using tv::config::CompiledConfig;
using tv::json::JsonEvent;
using tv::json::JsonValue;
using tv::masking::MaskingContext;

// Sensitive names are kept ASCII here so that the redaction check below can lower-case keys
// byte by byte: any key whose ASCII lower-case form contains one of them is Sensitive.
const char* const kConfigurations[] = {
    R"({"sensitiveFields":["password","Secret"],"redactPatterns":["\\d{4}-\\d{4}","(a|aa)*c",)"
    R"("\\bkey=\\S+"],"maskingRules":[{"pattern":"card","flags":"i","spec":{"unmaskEnd":4,)"
    R"("preserveLength":false}},{"pattern":"^ssn$","spec":{"scope":"digits","unmaskStart":1,)"
    R"("maskChar":"#"}},{"pattern":"pin","spec":{"redact":true}},)"
    R"(["mail","",{"keepAfter":"@","unmaskStart":1}],["^raw"]],"maxDepth":6,)"
    R"("maxStringLength":40,"sanitize":true})",
    R"({})",
    R"({"sensitiveFields":["secret"],"maskingRules":[["key"]],"maxDepth":0,"maxStringLength":0,)"
    R"("sanitize":false})",
    R"({"sensitiveFields":["secret","_trunc"],"redactPatterns":["","[\\s\\S]{3}","\\x1b"],)"
    R"("maskingRules":[{"pattern":"(?m)^x$|y","spec":{"maskChar":"","unmaskStart":1}}],)"
    R"("maxDepth":4294967295,"maxStringLength":18446744073709551615,"sanitize":true})",
};

constexpr uint32_t kMaxItems = 1000;
constexpr uint32_t kMaxMembers = 500;

struct Setup {
  std::vector<CompiledConfig> configs;
  Setup() {
    for (const char* text : kConfigurations) {
      tv::Result<CompiledConfig> compiled = tv::config::compileConfig(text);
      TV_FUZZ_CHECK(compiled.ok());
      configs.push_back(std::move(*compiled));
    }
    // The all-zero configuration in force before any installation.
    CompiledConfig zero;
    zero.settings.maxDepth = 0;
    zero.settings.maxStringLength = 0;
    zero.settings.sanitize = false;
    configs.push_back(std::move(zero));
  }
};

const Setup& setup() {
  static const Setup instance;
  return instance;
}

std::string asciiLower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// Every member of the masked tree: a key a rule matches holds a string; with sanitize on, a
// key holding a sensitive name (and matched by no rule) holds "[REDACTED]".
void checkMembers(const JsonValue& value, const MaskingContext& context) {
  if (value.isArray()) {
    for (const JsonValue& item : value.asArray()) checkMembers(item, context);
    return;
  }
  if (!value.isObject()) return;
  for (const tv::json::JsonMember& member : value.asObject()) {
    bool byRule = false;
    for (const tv::config::CompiledMaskRule& rule : context.maskRules) {
      byRule = byRule || rule.regex.isMatch(member.key);
    }
    if (byRule) {
      TV_FUZZ_CHECK(member.value.isString());
      continue;
    }
    bool sensitive = false;
    if (context.sanitize()) {
      const std::string lowered = asciiLower(member.key);
      for (const std::string& name : context.sensitiveNames->names()) {
        sensitive = sensitive || lowered.find(name) != std::string::npos;
      }
    }
    if (sensitive) {
      TV_FUZZ_CHECK(member.value.isString() && member.value.asString() == "[REDACTED]");
      continue;
    }
    checkMembers(member.value, context);
  }
}

// The entry text is one JSON object; every object's keys ascend strictly in byte order, and no
// container holds more than the limits allow (the entry adds its four keys to the metadata's).
void checkEntryText(std::string_view text) {
  struct Open {
    bool object;
    size_t count = 0;
    std::string lastKey;
  };
  tv::json::JsonPullReader reader(text, 1u << 20);
  std::vector<Open> open;
  JsonEvent event = reader.next();
  TV_FUZZ_CHECK(event == JsonEvent::BeginObject);
  for (;; event = reader.next()) {
    TV_FUZZ_CHECK(event != JsonEvent::Error);
    if (event == JsonEvent::End) break;
    if (event == JsonEvent::EndObject || event == JsonEvent::EndArray) {
      open.pop_back();
      continue;
    }
    if (event == JsonEvent::Key) {
      Open& object = open.back();
      const std::string_view key = reader.stringValue();
      TV_FUZZ_CHECK(object.count == 0 || object.lastKey < key);
      object.lastKey = std::string(key);
      ++object.count;
      TV_FUZZ_CHECK(object.count <= kMaxMembers + 1 + (open.size() == 1 ? 4 : 0));
      continue;
    }
    if (!open.empty() && !open.back().object) {
      ++open.back().count;
      TV_FUZZ_CHECK(open.back().count <= kMaxItems + 1);
    }
    if (event == JsonEvent::BeginObject) open.push_back({true});
    if (event == JsonEvent::BeginArray) open.push_back({false});
  }
  TV_FUZZ_CHECK(open.empty());
}

std::string writeEntry(JsonValue metadata) {
  return tv::serialize::serializeLogEntry("info", "m", 1700000000123.0, "svc", std::move(metadata));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::fuzz::InputReader input(data, size);
  const size_t choice = input.byte() % setup().configs.size();
  const CompiledConfig& config = setup().configs[choice];
  const std::string_view metadataText = input.rest();

  const MaskingContext maskedContext = MaskingContext::masked(config);
  const MaskingContext rawContext = MaskingContext::raw(config);
  std::optional<JsonValue> limited = tv::reference::readLimitedMetadata(metadataText);

  std::optional<std::string> masked;
  std::optional<std::string> raw;
  if (limited) {
    JsonValue maskedTree = tv::reference::maskJsonValue(*limited, maskedContext, 0);
    checkMembers(maskedTree, maskedContext);
    masked = writeEntry(std::move(maskedTree));
    raw = writeEntry(tv::reference::maskJsonValue(std::move(*limited), rawContext, 0));
    checkEntryText(*masked);
    checkEntryText(*raw);
  }

  // The configurations live as long as the process, as the entry points' key class cache needs.
  const std::string_view invalid = tv::json_metadata::kInvalidMetadataText;
  const std::string single(tv::json_metadata::serializeFromJson("info", "m", 1700000000123.0, "svc",
                                                                metadataText, maskedContext));
  const tv::json_metadata::DualTexts dual = tv::json_metadata::serializeFromJsonDual(
      "info", "m", 1700000000123.0, "svc", metadataText, maskedContext);
  TV_FUZZ_CHECK(single == (masked ? *masked : invalid));
  TV_FUZZ_CHECK(dual.masked == (masked ? *masked : invalid));
  TV_FUZZ_CHECK(dual.raw() == (raw ? *raw : invalid));
  return 0;
}
