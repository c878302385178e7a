#pragma once
// The entry's timestamp: RFC 3339 in UTC with "+00:00", or a number outside the date range.

#include "json/json_value.h"

namespace tv::serialize {

json::JsonValue formatTimestamp(double millisecondsSinceEpoch);

}  // namespace tv::serialize
