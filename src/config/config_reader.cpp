#include "config/config_reader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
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

// What went wrong, and where: the path grows by one segment ("key" or "[index]") on each level
// the failure passes on its way out.
struct Problem {
  std::string path;
  std::string why;
};

using Step = Result<void, Problem>;

Failure<Problem> problem(std::string why) {
  return fail(Problem{{}, std::move(why)});
}

Failure<Problem> within(std::string_view segment, Problem inner) {
  std::string path(segment);
  if (!inner.path.empty() && inner.path.front() != '[') path += '.';
  path += inner.path;
  return fail(Problem{std::move(path), std::move(inner.why)});
}

Failure<Problem> invalidJson(const JsonPullReader& reader) {
  return problem("invalid JSON at offset " + std::to_string(reader.offset()));
}

std::string_view kindName(JsonEvent event) {
  switch (event) {
    case JsonEvent::BeginObject:
      return "an object";
    case JsonEvent::BeginArray:
      return "an array";
    case JsonEvent::String:
      return "a string";
    case JsonEvent::Number:
      return "a number";
    case JsonEvent::Bool:
      return "a boolean";
    case JsonEvent::Null:
      return "null";
    default:
      return "no value";
  }
}

// A value of the wrong kind, or no value at all because the JSON text is broken there.
Failure<Problem> unexpected(const JsonPullReader& reader, JsonEvent event,
                            std::string_view expected) {
  if (event == JsonEvent::Error) return invalidJson(reader);
  return problem("expected " + std::string(expected) + ", found " + std::string(kindName(event)));
}

// Every value reader gets the value's first event, already taken from the reader.

Step readText(JsonPullReader& reader, JsonEvent first, std::string& out) {
  if (first != JsonEvent::String) return unexpected(reader, first, "a string");
  out.assign(reader.stringValue());
  return {};
}

Step readOptionalText(JsonPullReader& reader, JsonEvent first, std::optional<std::string>& out) {
  if (first == JsonEvent::Null) {
    out.reset();
    return {};
  }
  if (first != JsonEvent::String) return unexpected(reader, first, "a string or null");
  out.emplace(reader.stringValue());
  return {};
}

Step readBool(JsonPullReader& reader, JsonEvent first, bool& out) {
  if (first != JsonEvent::Bool) return unexpected(reader, first, "a boolean");
  out = reader.boolValue();
  return {};
}

// Only a literal without fraction or exponent that is not negative and fits 64 bits reads as
// Uint; "-0", "5.0", "1e3" and integers beyond 64 bits all read as Double.
Step readUnsigned(JsonPullReader& reader, JsonEvent first, uint64_t max, uint64_t& out) {
  auto expected = [max] { return "an integer from 0 to " + std::to_string(max); };
  if (first != JsonEvent::Number) return unexpected(reader, first, expected());
  if (reader.numberKind() != json::NumberKind::Uint || reader.uintValue() > max) {
    return problem("expected " + expected() + " written without sign, fraction or exponent");
  }
  out = reader.uintValue();
  return {};
}

template <typename Item, typename ReadItem>
Step readList(JsonPullReader& reader, JsonEvent first, std::vector<Item>& out, ReadItem readItem) {
  if (first != JsonEvent::BeginArray) return unexpected(reader, first, "an array");
  for (JsonEvent event = reader.next(); event != JsonEvent::EndArray; event = reader.next()) {
    Item item;
    Step read = readItem(reader, event, item);
    if (!read) {
      // Built piece by piece: "[" + std::string trips a false -Wrestrict in GCC 12.
      std::string index(1, '[');
      index += std::to_string(out.size());
      index += ']';
      return within(index, read.error());
    }
    out.push_back(std::move(item));
  }
  return {};
}

Step readTextList(JsonPullReader& reader, JsonEvent first, std::vector<std::string>& out) {
  return readList(reader, first, out, readText);
}

template <typename Record>
struct Field {
  std::string_view key;
  Step (*read)(JsonPullReader&, JsonEvent, Record&);
};

// Reads one record written as an object (fields by key, extra keys skipped, a field twice
// fails) or as an array (fields in declaration order, missing trailing ones left as they
// are). `given` receives one bit per field read, by declaration index.
template <typename Record, size_t N>
Step readRecord(JsonPullReader& reader, JsonEvent first, const std::array<Field<Record>, N>& fields,
                Record& record, uint32_t& given) {
  static_assert(N < 32);
  given = 0;
  if (first == JsonEvent::BeginArray) {
    for (size_t index = 0;; ++index) {
      const JsonEvent event = reader.next();
      if (event == JsonEvent::EndArray) return {};
      if (event == JsonEvent::Error) return invalidJson(reader);
      if (index == N) return problem("more than " + std::to_string(N) + " elements");
      Step read = fields[index].read(reader, event, record);
      if (!read) return within(fields[index].key, read.error());
      given |= 1u << index;
    }
  }
  if (first != JsonEvent::BeginObject) return unexpected(reader, first, "an object or an array");
  for (;;) {
    JsonEvent event = reader.next();
    if (event == JsonEvent::EndObject) return {};
    if (event != JsonEvent::Key) return invalidJson(reader);
    size_t index = 0;
    while (index < N && fields[index].key != reader.stringValue()) ++index;
    if (index == N) {
      // The key text is gone once the reader moves on; kept to name a broken value.
      std::string key(reader.stringValue());
      if (!reader.skipValue(reader.next())) return within(key, invalidJson(reader).error);
      continue;
    }
    const uint32_t bit = 1u << index;
    if ((given & bit) != 0) return within(fields[index].key, problem("given twice").error);
    Step read = fields[index].read(reader, reader.next(), record);
    if (!read) return within(fields[index].key, read.error());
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

Step readRule(JsonPullReader& reader, JsonEvent first, MaskRuleConfig& rule) {
  uint32_t given;
  Step read = readRecord(reader, first, kRuleFields, rule, given);
  if (!read) return read;
  if ((given & kPatternBit) == 0) return within(kRuleFields[0].key, problem("missing").error);
  return {};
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
     [](JsonPullReader& r, JsonEvent e, FastSerializeConfig& c) -> Step {
       uint64_t depth;
       Step read = readUnsigned(r, e, kMaxUint32, depth);
       if (read) c.maxDepth = static_cast<uint32_t>(depth);
       return read;
     }},
    {"maxStringLength",
     [](JsonPullReader& r, JsonEvent e, FastSerializeConfig& c) {
       return readUnsigned(r, e, kMaxUint64, c.maxStringLength);
     }},
    {"sanitize", [](JsonPullReader& r, JsonEvent e,
                    FastSerializeConfig& c) { return readBool(r, e, c.sanitize); }},
}};

std::string reasonOf(const Problem& problem) {
  return problem.path.empty() ? problem.why : problem.path + ": " + problem.why;
}

}  // namespace

Result<FastSerializeConfig> readConfig(std::string_view text) {
  JsonPullReader reader(text, kConfigMaxNesting);
  FastSerializeConfig config;
  uint32_t given;
  Step read = readRecord(reader, reader.next(), kConfigFields, config, given);
  if (!read) return fail(reasonOf(read.error()));
  if (reader.next() != JsonEvent::End) return fail(reasonOf(invalidJson(reader).error));
  return config;
}

}  // namespace tv::config
