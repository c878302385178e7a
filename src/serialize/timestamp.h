#pragma once
// The entry's timestamp: RFC 3339 in UTC with "+00:00", or a number outside the date range.

#include "json/json_value.h"
#include "json/json_writer.h"

namespace tv::serialize {

json::JsonValue formatTimestamp(double millisecondsSinceEpoch);

// Writes what formatTimestamp gives, as JSON text, without building the value.
void putTimestamp(double millisecondsSinceEpoch, json::JsonSink& sink);

}  // namespace tv::serialize
