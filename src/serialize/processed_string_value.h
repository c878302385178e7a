#pragma once
// An ordinary string value of converted metadata: escapes removed, cut and redacted.

#include <string>
#include <string_view>

#include "json/json_value.h"
#include "masking/masking_context.h"
#include "masking/string_treatment.h"

namespace tv::serialize {

// The buffers string treatment reuses on this thread. A walk looks them up once; sharing them
// with a walk nested in a getter is safe, since no host code runs while a text is treated and
// the result is copied out at once.
inline masking::StringScratch& stringScratch() {
  thread_local masking::StringScratch scratch;
  return scratch;
}

// The text is copied once, after its treatment.
inline json::JsonValue processedStringValue(std::string_view text,
                                            const masking::MaskingContext& context,
                                            masking::StringScratch& scratch) {
  return json::JsonValue::string(std::string(masking::processStringView(text, context, scratch)));
}

}  // namespace tv::serialize
