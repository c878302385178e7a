#include "serialize/log_entry.h"

#include <array>
#include <utility>

#include "json/json_writer.h"
#include "serialize/timestamp.h"

namespace tv::serialize {

namespace {

constexpr size_t kInitialOutputCapacity = 128;
constexpr size_t kReservedCount = 4;

// The entry's own members, already in ascending byte order of their keys.
using ReservedMembers = std::array<json::JsonMember, kReservedCount>;

// Merges two sorted member lists into one. A metadata member whose key is a reserved key is
// dropped, so the entry's own value wins. One pass, each member moved once.
json::JsonObject mergeMembers(ReservedMembers& reserved, json::JsonObject::Members& metadata) {
  json::JsonObject entry;
  entry.reserve(kReservedCount + metadata.size());
  size_t next = 0;
  for (json::JsonMember& member : metadata) {
    while (next < kReservedCount && reserved[next].key < member.key) {
      entry.appendInOrder(std::move(reserved[next].key), std::move(reserved[next].value));
      ++next;
    }
    if (next < kReservedCount && reserved[next].key == member.key) continue;
    entry.appendInOrder(std::move(member.key), std::move(member.value));
  }
  for (; next < kReservedCount; ++next) {
    entry.appendInOrder(std::move(reserved[next].key), std::move(reserved[next].value));
  }
  return entry;
}

}  // namespace

std::string serializeLogEntry(std::string level, std::string message, std::string service,
                              double timestamp, json::JsonValue metadata) {
  ReservedMembers reserved = {{
      {"level", json::JsonValue::string(std::move(level))},
      {"message", json::JsonValue::string(std::move(message))},
      {"service", json::JsonValue::string(std::move(service))},
      {"timestamp", formatTimestamp(timestamp)},
  }};

  json::JsonObject entry;
  if (metadata.isObject()) {
    entry = mergeMembers(reserved, metadata.asObject().members());
  } else {
    json::JsonObject::Members none;
    if (!metadata.isNull()) none.push_back({"metadata", std::move(metadata)});
    entry = mergeMembers(reserved, none);
  }

  std::string out;
  out.reserve(kInitialOutputCapacity);
  // writeJsonText cannot fail on a JsonValue, so kSerializeErrorText is never produced here.
  json::writeJsonText(json::JsonValue::object(std::move(entry)), out);
  return out;
}

}  // namespace tv::serialize
