#pragma once
// The depth limit and the per-key and per-string masking of a parsed, limited metadata tree.

#include <cstdint>

#include "json/json_value.h"
#include "masking/masking_context.h"

namespace tv::json_metadata {

// Any value deeper than maxDepth becomes "[MAX_DEPTH]"; strings go through processStringValue;
// object members are treated by the class of their key: Sensitive values become "[REDACTED]",
// values under a masking rule are masked by its MaskSpec (non-strings "[REDACTED]") whatever
// the depth, Ordinary values are masked one level deeper. Works in place on the moved tree.
json::JsonValue maskJsonValue(json::JsonValue value, const masking::MaskingContext& context,
                              uint32_t depth);

// The same masking, building a new tree and leaving `value` unchanged: for renderings that
// share one parsed tree. Redacted and depth-cut subtrees are never copied.
json::JsonValue maskedCopyOfJsonValue(const json::JsonValue& value,
                                      const masking::MaskingContext& context, uint32_t depth);

}  // namespace tv::json_metadata
