#pragma once
// How a walk treats each value it meets. Every walk of metadata (the host value conversion, the
// tape rendering, the reference tree walk in the tests) asks here, so that a change of policy
// is one edit.

#include <cstdint>

#include "masking/key_classification.h"
#include "masking/masking_context.h"

namespace tv::masking {

enum class Treatment : uint8_t {
  Redact,      // "[REDACTED]" in place of the value, which is not looked into
  MaskByRule,  // the string masked by the key's rule (maskRuleValue)
  MarkDepth,   // "[MAX_DEPTH]" in place of the value
  Walk,        // by kind: scalars as they are, strings through processStringValue, containers
               // walked with their members one level deeper
};

// A value no key decides for: the metadata itself, an array item, an ordinary member's value,
// a marker the limits added.
inline Treatment valueTreatment(uint64_t depth, const MaskingContext& context) {
  return depth > context.maxDepth() ? Treatment::MarkDepth : Treatment::Walk;
}

// An object member's value at `depth`: its key's class decides first, whatever the depth. Under
// a masking rule only a string is masked and anything else is redacted; `isString()` is asked
// only then, so a walk that must read the value's type to answer pays for it only there.
template <typename IsString>
inline Treatment memberTreatment(KeyClass::Kind keyClass, uint64_t depth,
                                 const MaskingContext& context, IsString&& isString) {
  switch (keyClass) {
    case KeyClass::Kind::Sensitive:
      return Treatment::Redact;
    case KeyClass::Kind::MaskedByRule:
      return isString() ? Treatment::MaskByRule : Treatment::Redact;
    case KeyClass::Kind::Ordinary:
      break;
  }
  return valueTreatment(depth, context);
}

}  // namespace tv::masking
