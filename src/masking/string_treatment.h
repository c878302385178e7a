#pragma once
// What happens to every string value taken from the metadata. Each function rewrites its
// argument in place and leaves it untouched (no copy) when nothing applies.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/simd.h"
#include "config/config_records.h"
#include "masking/masking_context.h"

namespace tv::masking {

// Removes terminal escape sequences (ESC or CSI, "[", parameters, a final character).
void stripAnsiEscapes(std::string& text);

// False when `text` holds no ESC and no CSI, so stripAnsiEscapes would leave it as it is.
// Built for simd::Native and simd::Portable (base/simd.h).
template <class V = simd::Native>
bool mayHoldAnsiEscape(std::string_view text);

// Buffers that the string treatment reuses from one string to the next, and a count of the
// redaction-pattern replacements it made (texts a raw rendering would show otherwise).
struct StringScratch {
  std::string current;
  std::string spare;
  regex::PatternScreen::Candidates candidates;
  uint64_t patternReplacements = 0;
};

// The functions below take a text the caller cannot change (which may lie in
// `scratch.current`) and give back `text` itself when nothing applies (no copy), otherwise the
// treated text in `scratch.current`, valid until the scratch is used again.

// Replaces every match of each redaction pattern, in configured order, by "[REDACTED]", each
// pattern reading the previous one's output; nothing when `sanitize` is off or no pattern is
// configured.
std::string_view applyRedactPatterns(std::string_view text, const MaskingContext& context,
                                     StringScratch& scratch);

// Cuts text longer than `maxLength` bytes to a character boundary and appends "...".
std::string_view limitStringLength(std::string_view text, uint64_t maxLength,
                                   StringScratch& scratch);

// An ordinary string value: escapes removed, redaction patterns applied, then the length cut.
std::string_view processStringView(std::string_view text, const MaskingContext& context,
                                   StringScratch& scratch);
// The same for a text the caller owns, treated in place.
void processStringValue(std::string& text, const MaskingContext& context);

// A string value under a masking-rule key: escapes removed, then the rule's MaskSpec; no cut and
// no redaction pattern. (A non-string value under such a key is written as kRedacted.)
std::string maskRuleValue(std::string text, const config::MaskSpec& spec);
// maskRuleValue for a text the caller cannot change, made in `scratch` (so without an
// allocation once its buffers have grown) and valid until its next use.
std::string_view maskRuleView(std::string_view text, const config::MaskSpec& spec,
                              StringScratch& scratch);

}  // namespace tv::masking
