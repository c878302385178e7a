// libFuzzer target for the screen of many redaction patterns: the screened pattern loop must
// give what the patterns applied one at a time by their own search give, and one pass of the
// screen must list every pattern that matches, from no later than its first match. The input
// is a flag byte, a count of patterns, each pattern as a length byte and its text, then the
// text to redact. Flag bit 0 adds secret-scanner rules after the fuzzed ones, so that the
// screen looks up keys in its tables instead of needle bytes.
//
// Patterns of more than kMaxInstructions instructions are left out: the product takes them,
// but under the sanitizers their searches take seconds (a{1,189999}), and what the screen does
// with a pattern depends on its literals, not on its size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/compiled_config.h"
#include "fuzz_checks.h"
#include "masking/string_treatment.h"
#include "regex/program.h"
#include "regex/regex.h"

namespace {

using tv::regex::PatternScreen;
using tv::regex::Regex;

constexpr size_t kMaxPatterns = 16;
constexpr size_t kMaxInstructions = 2000;
constexpr size_t kMaxText = 4096;
constexpr size_t kMaxGrownText = 1u << 16;

const char* const kScannerRules[] = {
    "ghp_[0-9a-zA-Z]{8}",
    "xox[baprs]-[0-9a-zA-Z]{4,}",
    "AKIA[A-Z2-7]{8}",
    "(?i)[\\w.-]{0,10}?(?:api_key|secret|token)[ =:]{1,3}([a-z0-9]{6})",
    "-----BEGIN[ A-Z]{0,20}PRIVATE KEY-----",
    "\\bey[a-zA-Z0-9]{3,}\\.ey[a-zA-Z0-9]{3,}\\.",
    "[a-z]+://[^:/\\s]+:[^@/\\s]+@",
    "\\b[a-f0-9]{16}\\b",
    "(?i)bearer\\s+\\S{4,}",
    "%[0-9]{2}!",
};

// The loop the screen stands in for: every pattern over the whole text, in order; nothing when
// the text grows past kMaxGrownText (patterns that match empty texts multiply it by eleven
// each, a configuration's doing, not the screen's).
std::optional<std::string> redactedOneByOne(std::string text, const std::vector<Regex>& patterns) {
  for (const Regex& pattern : patterns) {
    std::string replaced;
    if (pattern.replaceAll(text, "[REDACTED]", replaced)) text.swap(replaced);
    if (text.size() > kMaxGrownText) return std::nullopt;
  }
  return text;
}

void checkPass(const PatternScreen& screen, const std::vector<Regex>& patterns,
               std::string_view text) {
  PatternScreen::Candidates vector, portable;
  screen.scan(text, 0, vector);
  screen.scanScalar(text, 0, portable);
  TV_FUZZ_CHECK(vector.size() == portable.size());
  std::vector<bool> listed(patterns.size(), false);
  for (size_t k = 0; k < vector.size(); ++k) {
    const auto [pattern, start] = vector[k];
    TV_FUZZ_CHECK(portable[k].pattern == pattern && portable[k].start == start);
    TV_FUZZ_CHECK(k == 0 || vector[k - 1].pattern < pattern);
    listed[pattern] = true;
    if (const std::optional<tv::regex::Match> match = patterns[pattern].find(text)) {
      TV_FUZZ_CHECK(start <= match->begin);
    }
  }
  for (size_t i = 0; i < patterns.size(); ++i) {
    if (!listed[i]) TV_FUZZ_CHECK(!patterns[i].isMatch(text));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::fuzz::InputReader input(data, size);
  const uint8_t flags = input.byte();
  const size_t count = input.byte() % (kMaxPatterns + 1);
  tv::config::CompiledConfig config;
  config.settings.sanitize = true;
  for (size_t i = 0; i < count; ++i) {
    const std::string_view source = input.take(input.byte());
    tv::Result<Regex> regex = Regex::compile(source);
    if (!regex || regex->program().insts.size() > kMaxInstructions) continue;
    config.redactRegexes.push_back(std::move(regex).value());
  }
  if (flags & 1) {
    static const std::vector<Regex> rules = [] {
      std::vector<Regex> compiled;
      for (const char* rule : kScannerRules) compiled.push_back(Regex::compile(rule).value());
      return compiled;
    }();
    config.redactRegexes.insert(config.redactRegexes.end(), rules.begin(), rules.end());
  }
  const std::string_view text = input.rest().substr(0, kMaxText);
  config.redactScreen = PatternScreen::of(config.redactRegexes);

  checkPass(config.redactScreen, config.redactRegexes, text);
  const std::optional<std::string> expected =
      redactedOneByOne(std::string(text), config.redactRegexes);
  if (!expected) return 0;
  tv::masking::StringScratch scratch;
  const std::string_view screened =
      tv::masking::applyRedactPatterns(text, tv::masking::MaskingContext::masked(config), scratch);
  TV_FUZZ_CHECK(screened == *expected);
  return 0;
}
