#include "masking/markers.h"
#include "masking/string_treatment.h"

namespace tv::masking {

// One pass of the screen tells the patterns that may match and where each can begin; only
// those run, from there. A replacement changes the text the later patterns read, so the screen
// reads it again for them: what it found before may have moved, gone, or been made (a later
// pattern may match in or around an inserted "[REDACTED]").
std::string_view applyRedactPatterns(std::string_view text, const MaskingContext& context,
                                     StringScratch& scratch) {
  if (!context.sanitize() || context.redactRegexes.empty()) return text;
  const regex::PatternScreen& screen = *context.redactScreen;
  regex::PatternScreen::Candidates& candidates = scratch.candidates;
  screen.scan(text, 0, candidates);
  size_t k = 0;
  while (k < candidates.size()) {
    const auto [pattern, start] = candidates[k];
    if (!context.redactRegexes[pattern].replaceAll(text, kRedacted, scratch.spare, start)) {
      ++k;
      continue;
    }
    ++scratch.patternReplacements;
    scratch.current.swap(scratch.spare);
    text = scratch.current;
    screen.scan(text, pattern + 1, candidates);
    k = 0;
  }
  return text;
}

}  // namespace tv::masking
