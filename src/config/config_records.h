#pragma once
// The configuration as read from the text given to configureNative: plain data.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::config {

// How a masking rule rewrites the string under a matching key.
struct MaskSpec {
  bool redact = false;
  uint64_t unmaskStart = 0;
  uint64_t unmaskEnd = 0;
  std::optional<std::string> scope;      // "digits" selects digit masking
  std::optional<std::string> keepAfter;  // from its first occurrence on the value stays visible
  std::string maskChar = "*";            // one copy per hidden unit, any length
  bool preserveLength = true;

  // What a rule without any `spec` gets: an empty mask text and no length preservation.
  static MaskSpec zero() {
    MaskSpec spec;
    spec.maskChar.clear();
    spec.preserveLength = false;
    return spec;
  }
};

struct MaskRuleConfig {
  std::string pattern;
  std::string flags;
  MaskSpec spec = MaskSpec::zero();
};

struct FastSerializeConfig {
  std::vector<std::string> sensitiveFields;
  std::vector<std::string> redactPatterns;
  std::vector<MaskRuleConfig> maskingRules;
  uint32_t maxDepth = 10;
  uint64_t maxStringLength = 300;
  bool sanitize = true;
};

}  // namespace tv::config
