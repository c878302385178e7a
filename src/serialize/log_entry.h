#pragma once
// Assembles one log entry and writes it as one line of compact JSON.

#include <string>
#include <string_view>

#include "json/json_value.h"
#include "json/json_writer.h"
#include "serialize/metadata_writer.h"

namespace tv::serialize {

// The writer's first buffer; it doubles as needed.
inline constexpr size_t kInitialEntryCapacity = 128;

// Writes the entry object into a sink while the caller hands over the metadata members in
// ascending byte order of their keys: the four fixed members are put where their keys sort,
// and a metadata member with a fixed key is dropped (the entry's own value wins).
class LogEntryWriter {
 public:
  LogEntryWriter(std::string_view level, std::string_view message, double timestamp,
                 std::string_view service, json::JsonSink& sink);

  // Writes the fixed members that sort before `key`, then the member's key and colon; the
  // caller writes the value next. False, with nothing written, for a fixed key. `plainKey`
  // tells that the key holds no byte that needs an escape, so it is copied without a scan.
  bool beginMember(std::string_view key, bool plainKey = false);

  // The fixed members still due and the closing brace.
  void finish();

 private:
  void putFixed(size_t index);
  void separate();

  std::string_view level_;
  std::string_view message_;
  double timestamp_;
  std::string_view service_;
  json::JsonSink& sink_;
  size_t nextFixed_ = 0;
  bool first_ = true;
};

// Takes its inputs by move. The metadata is merged: an object's members beside the four fixed
// keys (which always win), null adds nothing, anything else goes under "metadata".
std::string serializeLogEntry(std::string level, std::string message, double timestamp,
                              std::string service, json::JsonValue metadata);

// The same entry with metadata already written as text, into `out` (emptied first).
void writeLogEntry(std::string_view level, std::string_view message, double timestamp,
                   std::string_view service, const MetadataWriter& metadata, std::string& out);

}  // namespace tv::serialize
