#pragma once
// The per-call, read-only view of the configuration in force that walkers and string
// treatment read. It refers into the configuration; nothing is copied.

#include <cstdint>
#include <span>

#include "config/compiled_config.h"

namespace tv::masking {

struct MaskingContext {
  const config::CompiledConfig* config;
  const config::SensitiveNameSet* sensitiveNames;
  std::span<const regex::Regex> redactRegexes;
  const regex::PatternScreen* redactScreen;  // of redactRegexes
  std::span<const config::CompiledMaskRule> maskRules;
  // Tells this context's key classes from every other's: the configuration's id and whether
  // this is its masked or its raw view. Never 0.
  uint64_t classesKey;

  uint32_t maxDepth() const { return config->settings.maxDepth; }
  uint64_t maxStringLength() const { return config->settings.maxStringLength; }
  bool sanitize() const { return config->settings.sanitize; }

  // Everything the configuration asks for.
  static MaskingContext masked(const config::CompiledConfig& config) {
    return {&config,
            &config.sensitiveNames,
            config.redactRegexes,
            &config.redactScreen,
            config.compiledRules,
            config.id.value() << 1};
  }
  // The same limits, but no names, redaction patterns or masking rules.
  static MaskingContext raw(const config::CompiledConfig& config) {
    return {&config, &config::SensitiveNameSet::emptySet(),
            {},      nullptr,
            {},      config.id.value() << 1 | 1};
  }
};

}  // namespace tv::masking
