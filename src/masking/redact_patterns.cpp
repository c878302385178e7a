#include "masking/markers.h"
#include "masking/string_treatment.h"

namespace tv::masking {

void applyRedactPatterns(std::string& text, const MaskingContext& context) {
  if (!context.sanitize() || context.redactRegexes.empty()) return;
  // Each pattern reads the previous output. The two buffers swap roles, so a text that no
  // pattern matches is never copied.
  std::string replaced;
  for (const regex::Regex& regex : context.redactRegexes) {
    if (regex.replaceAll(text, kRedacted, replaced)) text.swap(replaced);
  }
}

}  // namespace tv::masking
