#pragma once
// Reference for the tape rendering (src/json_metadata/tape_rendering.h): the depth limit and the
// per-key and per-string masking as a pass over a parsed, limited tree. Linked into tests and
// fuzz targets only.

#include <cstdint>

#include "json/json_value.h"
#include "masking/masking_context.h"

namespace tv::reference {

// Every value treated as masking/member_treatment.h says, the given value at `depth`. Works in
// place on the moved tree; nothing is copied, and a string that needs no change keeps its
// buffer.
json::JsonValue maskJsonValue(json::JsonValue value, const masking::MaskingContext& context,
                              uint32_t depth);

}  // namespace tv::reference
