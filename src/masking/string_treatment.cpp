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
  std::string_view current = withoutAnsiEscapes(text, scratch.current);
  if (context.sanitize() && !context.redactRegexes.empty()) {
    // Each pattern reads the previous output; a text that no pattern matches is not copied.
    // One pass tells the patterns that cannot match the text; once a replacement has changed
    // it, the later patterns search it unscreened.
    const regex::PatternScreen& screen = *context.redactScreen;
    uint64_t mayMatch = screen.mayMatch(current);
    for (size_t i = 0; i < context.redactRegexes.size(); ++i) {
      if (i < screen.screened() && (mayMatch >> i & 1) == 0) continue;
      if (!context.redactRegexes[i].replaceAll(current, kRedacted, scratch.spare)) continue;
      mayMatch = ~uint64_t{0};
      ++scratch.patternReplacements;
      scratch.current.swap(scratch.spare);
      current = scratch.current;
    }
  }
  if (current.size() <= context.maxStringLength()) return current;
  const size_t keep = lengthCutPoint(current, context.maxStringLength());
  if (current.data() == scratch.current.data()) {
    scratch.current.resize(keep);
  } else {
    scratch.current.assign(current.substr(0, keep));
  }
  scratch.current += kCutMarker;
  return scratch.current;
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
