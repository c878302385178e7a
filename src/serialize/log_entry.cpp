/*
 * Writes a log entry as one JSON object by merging four fixed members into metadata members that
 * arrive sorted by key. The constructor opens the object, beginMember puts the fixed members due
 * before a key, and finish puts the rest and closes it. nextFixed_ only moves forward, so each
 * fixed member is written once. serializeLogEntry feeds the writer from a JSON tree, writeLogEntry
 * from text that is already JSON.
 */
#include "serialize/log_entry.h"

#include <array>

#include "serialize/timestamp.h"

namespace tv::serialize {

namespace {

// The entry's own keys, in ascending byte order, and their written forms.
constexpr std::array<std::string_view, 4> kFixedKeys = {"level", "message", "service", "timestamp"};
// Indexed like kFixedKeys and the switch in putFixed: a new key must go to the same position in
// all three.
constexpr std::array<std::string_view, 4> kFixedKeyTexts = {R"("level":)", R"("message":)",
                                                            R"("service":)", R"("timestamp":)"};
constexpr size_t kTimestampIndex = 3;

}  // namespace

LogEntryWriter::LogEntryWriter(std::string_view level, std::string_view message, double timestamp,
                               std::string_view service, json::JsonSink& sink)
    : level_(level), message_(message), timestamp_(timestamp), service_(service), sink_(sink) {
  sink_.put('{');
}

void LogEntryWriter::separate() {
  if (!first_) sink_.put(',');
  first_ = false;
}

void LogEntryWriter::putFixed(size_t index) {
  separate();
  sink_.put(kFixedKeyTexts[index]);
  switch (index) {
    case 0:
      json::putJsonString(level_, sink_);
      break;
    case 1:
      json::putJsonString(message_, sink_);
      break;
    case 2:
      json::putJsonString(service_, sink_);
      break;
    case kTimestampIndex:
      putTimestamp(timestamp_, sink_);
      break;
  }
}

// Ascending order is not checked: after "z" all fixed members are out, so a late "level" would be
// written a second time.
bool LogEntryWriter::beginMember(std::string_view key, bool plainKey) {
  // Keys mostly differ from the next fixed key in their first byte, which settles the order
  // without comparing texts.
  while (nextFixed_ < kFixedKeys.size()) {
    const std::string_view fixed = kFixedKeys[nextFixed_];
    // An empty key sorts first and has no byte to read. The casts make bytes from 0x80 up sort
    // after ASCII. For "msg", 'm' is above 'l', so level is put; message ties on 'm' and the full
    // compare puts it too; service is above, which ends the loop.
    int order = key.empty()
                    ? -1
                    : static_cast<unsigned char>(key[0]) - static_cast<unsigned char>(fixed[0]);
    if (order == 0) order = key.compare(fixed);
    if (order < 0) break;
    // nextFixed_ stays, so the fixed member is still due and a later key or finish writes it.
    if (order == 0) return false;
    putFixed(nextFixed_++);
  }
  json::putJsonMemberKey(key, plainKey, first_, sink_);
  first_ = false;
  return true;
}

void LogEntryWriter::finish() {
  while (nextFixed_ < kFixedKeys.size()) putFixed(nextFixed_++);
  sink_.put('}');
}

std::string serializeLogEntry(std::string level, std::string message, double timestamp,
                              std::string service, json::JsonValue metadata) {
  std::string out;
  out.reserve(kInitialEntryCapacity);
  {
    // The inner block ends the sink's life before `out` is returned.
    json::JsonSink sink(out);
    LogEntryWriter entry(level, message, timestamp, service, sink);
    if (metadata.isObject()) {
      for (const json::JsonMember& member : metadata.asObject()) {
        if (entry.beginMember(member.key)) json::putJsonValue(member.value, sink);
      }
    } else if (!metadata.isNull() && entry.beginMember("metadata")) {
      // Arrays and scalars land here, between message and service in key order.
      json::putJsonValue(metadata, sink);
    }
    entry.finish();
  }
  return out;
}

void writeLogEntry(std::string_view level, std::string_view message, double timestamp,
                   std::string_view service, const MetadataWriter& metadata, std::string& out) {
  out.clear();
  json::JsonSink sink(out);
  LogEntryWriter entry(level, message, timestamp, service, sink);
  // The shape is settled by MetadataWriter::end, which turns the text `null` into Shape::Null.
  switch (metadata.shape()) {
    case MetadataWriter::Shape::Object:
      metadata.forEachMetadataMember(
          [&](std::string_view key, bool plainKey, std::string_view value) {
            // The value is copied unescaped because it is JSON already; for a fixed key it is
            // skipped with the key.
            if (entry.beginMember(key, plainKey)) sink.put(value);
          });
      break;
    case MetadataWriter::Shape::Value:
      if (entry.beginMember("metadata")) sink.put(metadata.valueText());
      break;
    case MetadataWriter::Shape::Null:
      break;
  }
  entry.finish();
}

}  // namespace tv::serialize
