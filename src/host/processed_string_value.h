#pragma once
// An ordinary string value of converted metadata: escapes removed, cut and redacted.

#include <string_view>

#include "json/json_writer.h"
#include "masking/masking_context.h"
#include "masking/string_treatment.h"

namespace tv::host {

// The buffers string treatment reuses on this thread. A walk looks them up once; sharing them
// with a walk nested in a getter is safe, since no host code runs while a text is treated and
// the result is written out at once.
inline masking::StringScratch& stringScratch() {
  thread_local masking::StringScratch scratch;
  return scratch;
}

// Writes the treated text as a string literal; a text that needs no change is not copied.
inline void putProcessedString(std::string_view text, const masking::MaskingContext& context,
                               masking::StringScratch& scratch, json::JsonSink& sink) {
  json::putJsonString(masking::processStringView(text, context, scratch), sink);
}

}  // namespace tv::host
