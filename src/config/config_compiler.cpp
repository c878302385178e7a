/*
 * Compiles a configuration text in stages: settings are read first, then the redact patterns and
 * their screen, the masking rules, and last the sensitive names. The first failure returns its
 * reason and drops the partly built record.
 */
#include "config/config_compiler.h"

#include "config/config_reader.h"
#include "unicode/lower_case.h"

namespace tv::config {

// The order of the letters in `flags` and repeats make no difference: "mi" and "imm" both give
// "(?i)(?m)".
std::string flagPrefix(std::string_view flags) {
  std::string prefix;
  if (flags.find('i') != std::string_view::npos) prefix += "(?i)";
  if (flags.find('m') != std::string_view::npos) prefix += "(?m)";
  if (flags.find('s') != std::string_view::npos) prefix += "(?s)";
  return prefix;
}

SensitiveNameSet buildSensitiveNames(const std::vector<std::string>& names) {
  std::vector<std::string> lowered;
  lowered.reserve(names.size());
  for (const std::string& name : names) lowered.push_back(unicode::toLowerFull(name));
  return SensitiveNameSet(std::move(lowered));
}

Result<CompiledConfig> compileConfig(std::string_view text) {
  Result<FastSerializeConfig> settings = readConfig(text);
  if (!settings) return fail(settings.error());

  CompiledConfig compiled;
  compiled.redactRegexes.reserve(settings->redactPatterns.size());
  for (const std::string& pattern : settings->redactPatterns) {
    Result<regex::Regex> regex = regex::Regex::compile(pattern);
    if (!regex) {
      // The count of regexes stored so far is the index of the failing pattern: with one stored,
      // the second is reported as redactPatterns[1].
      return fail("redactPatterns[" + std::to_string(compiled.redactRegexes.size()) +
                  "]: " + regex.error());
    }
    compiled.redactRegexes.push_back(std::move(regex).value());
  }
  compiled.redactScreen = regex::PatternScreen::of(compiled.redactRegexes);
  compiled.compiledRules.reserve(settings->maskingRules.size());
  for (const MaskRuleConfig& rule : settings->maskingRules) {
    const std::string prefix = flagPrefix(rule.flags);
    Result<regex::Regex> regex = regex::Regex::compile(prefix + rule.pattern);
    if (!regex) {
      std::string where =
          "maskingRules[" + std::to_string(compiled.compiledRules.size()) + "].pattern";
      if (!prefix.empty()) where += " with flag prefix \"" + prefix + "\"";
      return fail(where + ": " + regex.error());
    }
    compiled.compiledRules.push_back({rule.spec, std::move(regex).value()});
  }
  compiled.sensitiveNames = buildSensitiveNames(settings->sensitiveFields);
  // Kept byte for byte, because configureNative compares a later text with it.
  compiled.sourceJson = std::string(text);
  // Moved last, since the loops and the name set above still read from `settings`.
  compiled.settings = std::move(*settings);
  return compiled;
}

}  // namespace tv::config
