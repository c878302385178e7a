#include "masking/string_treatment.h"

#include "masking/mask_spec.h"

namespace tv::masking {

// Redacting before the cut keeps a secret that straddles the cut point from escaping its
// pattern half shown, and keeps the result within maxStringLength (when it is at least 3).
void processStringValue(std::string& text, const MaskingContext& context) {
  stripAnsiEscapes(text);
  applyRedactPatterns(text, context);
  limitStringLength(text, context.maxStringLength());
}

std::string maskRuleValue(std::string text, const config::MaskSpec& spec) {
  stripAnsiEscapes(text);
  return applyMaskSpec(text, spec);
}

}  // namespace tv::masking
