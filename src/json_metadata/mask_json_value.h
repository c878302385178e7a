#pragma once
// The depth limit and the per-key and per-string masking of a parsed, limited metadata tree.

#include <cstdint>

#include "json/json_value.h"
#include "masking/masking_context.h"

namespace tv::json_metadata {

// Any value deeper than maxDepth becomes "[MAX_DEPTH]"; strings go through processStringValue;
// object members are treated by the class of their key: Sensitive values become "[REDACTED]",
// values under a masking rule are masked by its MaskSpec (non-strings "[REDACTED]") whatever
// the depth, Ordinary values are masked one level deeper. Works in place on the moved tree;
// nothing is copied, and a string that needs no change keeps its buffer.
json::JsonValue maskJsonValue(json::JsonValue value, const masking::MaskingContext& context,
                              uint32_t depth);

}  // namespace tv::json_metadata
