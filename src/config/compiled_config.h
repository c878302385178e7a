#pragma once
// The installed configuration: read, compiled and complete before it is published, and never
// changed afterwards, so every thread reads it without a lock.

#include <string>
#include <vector>

#include "base/instance_id.h"
#include "config/config_records.h"
#include "config/sensitive_name_set.h"
#include "regex/pattern_screen.h"
#include "regex/regex.h"

namespace tv::config {

struct CompiledMaskRule {
  MaskSpec spec;
  regex::Regex regex;  // flag prefix + pattern
};

struct CompiledConfig {
  // What the per-thread memories of key classes are keyed on (masking/masking_context.h).
  InstanceId id;
  FastSerializeConfig settings;
  std::vector<regex::Regex> redactRegexes;
  regex::PatternScreen redactScreen;  // of redactRegexes
  std::vector<CompiledMaskRule> compiledRules;
  std::string sourceJson;
  SensitiveNameSet sensitiveNames;
};

}  // namespace tv::config
