#pragma once
// Decides how the value under an object key is treated.

#include <string_view>

#include "masking/masking_context.h"

namespace tv::masking {

struct KeyClass {
  enum class Kind { Ordinary, Sensitive, MaskedByRule };
  Kind kind = Kind::Ordinary;
  const config::CompiledMaskRule* rule = nullptr;  // set for MaskedByRule
};

// Masking rules first, in configured order (whatever `sanitize` says); then, when `sanitize` is
// on, the sensitive names as substrings of the fully lower-cased key.
KeyClass classifyKey(std::string_view key, const MaskingContext& context);

}  // namespace tv::masking
