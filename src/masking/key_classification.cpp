#include "masking/key_classification.h"

#include <string>

#include "unicode/lower_case.h"

namespace tv::masking {

KeyClass classifyKey(std::string_view key, const MaskingContext& context) {
  for (const config::CompiledMaskRule& rule : context.maskRules) {
    if (rule.regex.isMatch(key)) return {KeyClass::Kind::MaskedByRule, &rule};
  }
  if (!context.sanitize() || context.sensitiveNames->empty()) return {};

  // Keys already in lower case are tested as they are; the others are lowered into a buffer
  // that each thread keeps, so mixed-case keys cost no allocation after the first few.
  thread_local std::string scratch;
  const std::string_view lowered = unicode::toLowerFull(key, scratch);
  if (context.sensitiveNames->anyContainedIn(lowered)) return {KeyClass::Kind::Sensitive};
  return {};
}

}  // namespace tv::masking
