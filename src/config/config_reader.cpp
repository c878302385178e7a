#include "config/config_reader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "json/json_pull_reader.h"

namespace tv::config {

namespace {

using json::JsonEvent;
using json::JsonPullReader;

// An extra key's value may nest to any depth: the reader keeps its nesting on the heap, one
// entry per open container, so depth costs memory in proportion to the text and no stack.
constexpr uint32_t kConfigMaxNesting = std::numeric_limits<uint32_t>::max();

constexpr uint64_t kMaxUint32 = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kMaxUint64 = std::numeric_limits<uint64_t>::max();

// Every value reader gets the value's first event, already taken from the reader.

bool readText(JsonPullReader& reader, JsonEvent first, std::string& out) {
  if (first != JsonEvent::String) return false;
  out.assign(reader.stringValue());
  return true;
}

bool readOptionalText(JsonPullReader& reader, JsonEvent first, std::optional<std::string>& out) {
  if (first == JsonEvent::Null) {
    out.reset();
    return true;
  }
  if (first != JsonEvent::String) return false;
  out.emplace(reader.stringValue());
  return true;
}

bool readBool(JsonPullReader& reader, JsonEvent first, bool& out) {
  if (first != JsonEvent::Bool) return false;
  out = reader.boolValue();
  return true;
}

// Only a literal without fraction or exponent that is not negative reads as Uint.
bool readUnsigned(JsonPullReader& reader, JsonEvent first, uint64_t max, uint64_t& out) {
  if (first != JsonEvent::Number || reader.numberKind() != json::NumberKind::Uint) return false;
  if (reader.uintValue() > max) return false;
  out = reader.uintValue();
  return true;
}

template <typename Item, typename ReadItem>
bool readList(JsonPullReader& reader, JsonEvent first, std::vector<Item>& out, ReadItem readItem) {
  if (first != JsonEvent::BeginArray) return false;
  for (JsonEvent event = reader.next(); event != JsonEvent::EndArray; event = reader.next()) {
    Item item;
    if (!readItem(reader, event, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

bool readTextList(JsonPullReader& reader, JsonEvent first, std::vector<std::string>& out) {
  return readList(reader, first, out, readText);
}

template <typename Record>
struct Field {
  std::string_view key;
  bool (*read)(JsonPullReader&, JsonEvent, Record&);
};

// Reads one record written as an object (fields by key, extra keys skipped, a field twice
// fails) or as an array (fields in declaration order, missing trailing ones left as they
// are). `given` receives one bit per field read, by declaration index.
template <typename Record, size_t N>
bool readRecord(JsonPullReader& reader, JsonEvent first, const std::array<Field<Record>, N>& fields,
                Record& record, uint32_t& given) {
  static_assert(N < 32);
  given = 0;
  if (first == JsonEvent::BeginArray) {
    for (size_t index = 0;; ++index) {
      const JsonEvent event = reader.next();
      if (event == JsonEvent::EndArray) return true;
      if (index == N || !fields[index].read(reader, event, record)) return false;
      given |= 1u << index;
    }
  }
  if (first != JsonEvent::BeginObject) return false;
  for (;;) {
    JsonEvent event = reader.next();
    if (event == JsonEvent::EndObject) return true;
    if (event != JsonEvent::Key) return false;
    size_t index = 0;
    while (index < N && fields[index].key != reader.stringValue()) ++index;
    event = reader.next();
    if (index == N) {
      if (!reader.skipValue(event)) return false;
      continue;
    }
    const uint32_t bit = 1u << index;
    if ((given & bit) != 0 || !fields[index].read(reader, event, record)) return false;
    given |= bit;
  }
}

constexpr std::array<Field<MaskSpec>, 7> kSpecFields = {{
    {"redact",
     [](JsonPullReader& r, JsonEvent e, MaskSpec& s) { return readBool(r, e, s.redact); }},
    {"unmaskStart", [](JsonPullReader& r, JsonEvent e,
                       MaskSpec& s) { return readUnsigned(r, e, kMaxUint64, s.unmaskStart); }},
    {"unmaskEnd", [](JsonPullReader& r, JsonEvent e,
                     MaskSpec& s) { return readUnsigned(r, e, kMaxUint64, s.unmaskEnd); }},
    {"scope",
     [](JsonPullReader& r, JsonEvent e, MaskSpec& s) { return readOptionalText(r, e, s.scope); }},
    {"keepAfter", [](JsonPullReader& r, JsonEvent e,
                     MaskSpec& s) { return readOptionalText(r, e, s.keepAfter); }},
    {"maskChar",
     [](JsonPullReader& r, JsonEvent e, MaskSpec& s) { return readText(r, e, s.maskChar); }},
    {"preserveLength",
     [](JsonPullReader& r, JsonEvent e, MaskSpec& s) { return readBool(r, e, s.preserveLength); }},
}};

constexpr std::array<Field<MaskRuleConfig>, 3> kRuleFields = {{
    {"pattern", [](JsonPullReader& r, JsonEvent e,
                   MaskRuleConfig& rule) { return readText(r, e, rule.pattern); }},
    {"flags", [](JsonPullReader& r, JsonEvent e,
                 MaskRuleConfig& rule) { return readText(r, e, rule.flags); }},
    {"spec",
     [](JsonPullReader& r, JsonEvent e, MaskRuleConfig& rule) {
       // A spec that is given starts from the in-spec defaults, not from the zero spec.
       rule.spec = MaskSpec{};
       uint32_t given;
       return readRecord(r, e, kSpecFields, rule.spec, given);
     }},
}};

constexpr uint32_t kPatternBit = 1u << 0;

bool readRule(JsonPullReader& reader, JsonEvent first, MaskRuleConfig& rule) {
  uint32_t given;
  return readRecord(reader, first, kRuleFields, rule, given) && (given & kPatternBit) != 0;
}

constexpr std::array<Field<FastSerializeConfig>, 6> kConfigFields = {{
    {"sensitiveFields",
     [](JsonPullReader& r, JsonEvent e, FastSerializeConfig& c) {
       return readTextList(r, e, c.sensitiveFields);
     }},
    {"redactPatterns", [](JsonPullReader& r, JsonEvent e,
                          FastSerializeConfig& c) { return readTextList(r, e, c.redactPatterns); }},
    {"maskingRules",
     [](JsonPullReader& r, JsonEvent e, FastSerializeConfig& c) {
       return readList(r, e, c.maskingRules, readRule);
     }},
    {"maxDepth",
     [](JsonPullReader& r, JsonEvent e, FastSerializeConfig& c) {
       uint64_t depth;
       if (!readUnsigned(r, e, kMaxUint32, depth)) return false;
       c.maxDepth = static_cast<uint32_t>(depth);
       return true;
     }},
    {"maxStringLength",
     [](JsonPullReader& r, JsonEvent e, FastSerializeConfig& c) {
       return readUnsigned(r, e, kMaxUint64, c.maxStringLength);
     }},
    {"sanitize", [](JsonPullReader& r, JsonEvent e,
                    FastSerializeConfig& c) { return readBool(r, e, c.sanitize); }},
}};

}  // namespace

std::optional<FastSerializeConfig> readConfig(std::string_view text) {
  JsonPullReader reader(text, kConfigMaxNesting);
  FastSerializeConfig config;
  uint32_t given;
  if (!readRecord(reader, reader.next(), kConfigFields, config, given)) return std::nullopt;
  if (reader.next() != JsonEvent::End) return std::nullopt;
  return config;
}

}  // namespace tv::config
