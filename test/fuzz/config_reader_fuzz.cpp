// libFuzzer target for the configuration text: reading (`readConfig`) and compiling
// (`compileConfig`, which compiles every pattern and lower-cases the names) must never crash,
// and must hold to the acceptance rules that do not depend on the content.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_compiler.h"
#include "config/config_reader.h"
#include "fuzz_checks.h"
#include "unicode/lower_case.h"

namespace {

using tv::config::compileConfig;
using tv::config::readConfig;

bool reads(std::string_view text) {
  return readConfig(text).ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tv::Result<tv::config::FastSerializeConfig> settings = readConfig(text);
  const bool accepted = settings.ok();
  // A rejected text always comes with a reason.
  if (!accepted) TV_FUZZ_CHECK(!settings.error().empty());

  // JSON whitespace around the value never changes the answer; anything else after an
  // accepted value, or a byte-order mark before it, makes it unreadable.
  const std::string padded = " \t\n\r" + std::string(text) + "\r\n\t ";
  TV_FUZZ_CHECK(reads(padded) == accepted);
  if (accepted) {
    TV_FUZZ_CHECK(!reads(std::string(text) + "x"));
    TV_FUZZ_CHECK(!reads("\xEF\xBB\xBF" + std::string(text)));
  }

  const tv::Result<tv::config::CompiledConfig> compiled = compileConfig(text);
  if (!compiled) {
    // Unreadable: the reading's own reason. Readable: the pattern that did not compile.
    const std::string& reason = compiled.error();
    TV_FUZZ_CHECK(accepted
                      ? reason.starts_with("redactPatterns[") || reason.starts_with("maskingRules[")
                      : reason == settings.error());
    return 0;
  }
  TV_FUZZ_CHECK(accepted);
  TV_FUZZ_CHECK(compiled->sourceJson == text);
  TV_FUZZ_CHECK(compiled->redactRegexes.size() == settings->redactPatterns.size());
  TV_FUZZ_CHECK(compiled->compiledRules.size() == settings->maskingRules.size());
  for (size_t i = 0; i < compiled->redactRegexes.size(); ++i) {
    TV_FUZZ_CHECK(compiled->redactRegexes[i].pattern() == settings->redactPatterns[i]);
  }
  // The names are held lower-cased, each once, and none is lost.
  const auto& names = compiled->sensitiveNames.names();
  TV_FUZZ_CHECK(names.size() <= settings->sensitiveFields.size());
  TV_FUZZ_CHECK(names.empty() == settings->sensitiveFields.empty());
  for (size_t i = 0; i < names.size(); ++i) {
    TV_FUZZ_CHECK(tv::unicode::toLowerFull(names[i]) == names[i]);
    for (size_t j = 0; j < i; ++j) TV_FUZZ_CHECK(names[i] != names[j]);
  }
  for (const std::string& field : settings->sensitiveFields) {
    const std::string lowered = tv::unicode::toLowerFull(field);
    bool held = false;
    for (const std::string& name : names) held = held || name == lowered;
    TV_FUZZ_CHECK(held);
  }
  return 0;
}
