#pragma once
// Masks one string by a rule's MaskSpec: whole redaction, run masking by characters, or digit
// masking, with visible leading/trailing units and a marker after which the value stays visible.

#include <string>
#include <string_view>

#include "config/config_records.h"

namespace tv::masking {

std::string applyMaskSpec(std::string_view value, const config::MaskSpec& spec);
// The same appended to `out`, which keeps its buffer from call to call.
void appendMaskSpec(std::string_view value, const config::MaskSpec& spec, std::string& out);

}  // namespace tv::masking
