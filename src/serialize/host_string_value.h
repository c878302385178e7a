#pragma once
// An ordinary string value of converted metadata: escapes removed, cut and redacted.

#include <string>
#include <string_view>

#include "json/json_value.h"
#include "masking/masking_context.h"
#include "masking/string_treatment.h"

namespace tv::serialize {

inline json::JsonValue processedStringValue(std::string_view text,
                                            const masking::MaskingContext& context) {
  std::string value(text);
  masking::processStringValue(value, context);
  return json::JsonValue::string(std::move(value));
}

}  // namespace tv::serialize
