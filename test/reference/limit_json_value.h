#pragma once
// Reference for the size limits the metadata tape applies while it reads
// (src/json_metadata/metadata_tape.h): the same limits as a pass over a parsed tree, applied
// before masking so that the markers they add are masked like any other data. Linked into
// tests and fuzz targets only.

#include <cstdint>

#include "json/json_value.h"

namespace tv::reference {

// Arrays keep their first `maxItems` items and then get "[{n} items omitted]"; objects keep
// their first `maxMembers` members in key order and then get "_truncated": "{n} keys omitted"
// (replacing a kept member of that name). The tree is cut in place, nothing is copied.
json::JsonValue limitJsonValue(json::JsonValue value, uint32_t maxMembers, uint32_t maxItems);

}  // namespace tv::reference
