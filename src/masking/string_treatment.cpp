#include "masking/string_treatment.h"

#include "masking/markers.h"
#include "masking/mask_spec.h"

namespace tv::masking {

namespace {

// `text` without its escape sequences: itself when it holds none, otherwise a stripped copy in
// `room`.
std::string_view withoutAnsiEscapes(std::string_view text, std::string& room) {
  if (!mayHoldAnsiEscape(text)) return text;
  room.assign(text);
  stripAnsiEscapes(room);
  return room;
}

}  // namespace

// Redacting before the cut keeps a secret that straddles the cut point from escaping its
// pattern half shown, and keeps the result within maxStringLength (when it is at least 3).
std::string_view processStringView(std::string_view text, const MaskingContext& context,
                                   StringScratch& scratch) {
  const std::string_view stripped = withoutAnsiEscapes(text, scratch.current);
  const std::string_view redacted = applyRedactPatterns(stripped, context, scratch);
  return limitStringLength(redacted, context.maxStringLength(), scratch);
}

void processStringValue(std::string& text, const MaskingContext& context) {
  thread_local StringScratch scratch;
  const std::string_view treated = processStringView(text, context, scratch);
  if (treated.data() != text.data()) text.swap(scratch.current);
}

std::string maskRuleValue(std::string text, const config::MaskSpec& spec) {
  stripAnsiEscapes(text);
  return applyMaskSpec(text, spec);
}

std::string_view maskRuleView(std::string_view text, const config::MaskSpec& spec,
                              StringScratch& scratch) {
  const std::string_view stripped = withoutAnsiEscapes(text, scratch.current);
  scratch.spare.clear();
  appendMaskSpec(stripped, spec, scratch.spare);
  return scratch.spare;
}

}  // namespace tv::masking
