#include "masking/markers.h"
#include "masking/string_treatment.h"

namespace tv::masking {

namespace {

// After a replacement, this many later patterns or fewer search the new text themselves: their
// own prefilters reject it about as fast as one more pass of the screen would.
constexpr size_t kUnscreenedRest = 4;

}  // namespace

// One pass of the screen tells the patterns that may match and where each can begin; only
// those run, from there. A replacement changes the text the later patterns read, so the screen
// reads it again for them: what it found before may have moved, gone, or been made (a later
// pattern may match in or around an inserted "[REDACTED]").
std::string_view applyRedactPatterns(std::string_view text, const MaskingContext& context,
                                     StringScratch& scratch) {
  if (!context.sanitize() || context.redactRegexes.empty()) return text;
  const std::span<const regex::Regex> patterns = context.redactRegexes;
  const auto replace = [&](size_t pattern, size_t start) {
    if (!patterns[pattern].replaceAll(text, kRedacted, scratch.spare, start)) return false;
    ++scratch.patternReplacements;
    scratch.current.swap(scratch.spare);
    text = scratch.current;
    return true;
  };
  const regex::PatternScreen& screen = *context.redactScreen;
  regex::PatternScreen::Candidates& candidates = scratch.candidates;
  screen.scan(text, 0, candidates);
  size_t k = 0;
  while (k < candidates.size()) {
    const auto [pattern, start] = candidates[k];
    if (!replace(pattern, start)) {
      ++k;
      continue;
    }
    if (patterns.size() - pattern - 1 <= kUnscreenedRest) {
      for (size_t rest = pattern + 1; rest < patterns.size(); ++rest) replace(rest, 0);
      break;
    }
    screen.scan(text, pattern + 1, candidates);
    k = 0;
  }
  return text;
}

}  // namespace tv::masking
