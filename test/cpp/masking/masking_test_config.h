/*
 * Compiles the patterns of a ConfigParts into a CompiledConfig and derives the redact screen and
 * the sensitive names from the same parts, which keeps settings and compiled members in step.
 */
#pragma once
// Builds a CompiledConfig directly from its parts, so masking tests need no configuration text.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/compiled_config.h"
#include "config/config_compiler.h"

namespace tv::masking::testing {

// Tests fill this with designated initializers, which must follow declaration order, so reordering
// the fields breaks them.
struct ConfigParts {
  std::vector<std::string> sensitiveFields = {};
  std::vector<std::string> redactPatterns = {};
  std::vector<std::pair<std::string, config::MaskSpec>> rules = {};  // patterns with their prefix
  uint64_t maxStringLength = 300;
  bool sanitize = true;
};

inline regex::Regex compiled(const std::string& pattern) {
  Result<regex::Regex> regex = regex::Regex::compile(pattern);
  if (!regex) {
    // A bad pattern fails the test without ending it; the empty pattern stands in so that a Regex
    // can be returned.
    ADD_FAILURE() << "pattern " << pattern << ": " << regex.error();
    return regex::Regex::compile("").value();
  }
  return std::move(regex).value();
}

inline config::CompiledConfig buildConfig(const ConfigParts& parts) {
  config::CompiledConfig config;
  config.settings.sensitiveFields = parts.sensitiveFields;
  config.settings.redactPatterns = parts.redactPatterns;
  config.settings.maxStringLength = parts.maxStringLength;
  config.settings.sanitize = parts.sanitize;
  for (const std::string& pattern : parts.redactPatterns) {
    config.redactRegexes.push_back(compiled(pattern));
  }
  // The screen is made from the finished list, so this has to follow the loop.
  config.redactScreen = regex::PatternScreen::of(config.redactRegexes);
  for (const auto& [pattern, spec] : parts.rules) {
    config.compiledRules.push_back({spec, compiled(pattern)});
  }
  config.sensitiveNames = config::buildSensitiveNames(parts.sensitiveFields);
  return config;
}

}  // namespace tv::masking::testing
