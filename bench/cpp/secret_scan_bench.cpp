// Ordinary-string treatment with a secret scanner's rule set as redaction patterns: a 1 KB log
// text that no rule matches (bytes_per_second / 1e9 is bytes per ns), the same text with one
// token in it, and compiling the whole configuration. Beside each, the pattern screen's pass
// alone over the same text: the one pass that every string costs whatever runs after it, a
// floor under the treatment. The rules come from the configuration file named by
// TV_SECRET_PATTERNS, as bench/secret_patterns.js prints it; TV_SECRET_TEXTS may name a JSON
// object of string lists (the string values of the benchmark's request logs, which bench/run.js
// writes), each list treated and screened as one entry's strings.
//   TV_SECRET_PATTERNS=<(node bench/secret_patterns.js) build/secret_scan_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_compiler.h"
#include "json/json_tree_builder.h"
#include "json/json_value.h"
#include "masking/string_treatment.h"
#include "regex/pattern_screen.h"
#include "regex_bench_texts.h"

namespace {

using namespace tv;

// The text of the file named by environment variable `name`, or nullopt.
std::optional<std::string> fileNamedBy(const char* name) {
  const char* file = std::getenv(name);
  if (file == nullptr) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compiled once for the whole program; nullptr with the reason in `failure`.
const config::CompiledConfig* secretConfig(const char*& failure) {
  static const char* reason = nullptr;
  static const std::optional<config::CompiledConfig> config =
      []() -> std::optional<config::CompiledConfig> {
    const std::optional<std::string> text = fileNamedBy("TV_SECRET_PATTERNS");
    if (!text) {
      reason = "set TV_SECRET_PATTERNS to a configuration file (node bench/secret_patterns.js)";
      return std::nullopt;
    }
    Result<config::CompiledConfig> compiled = config::compileConfig(*text);
    if (!compiled.ok()) {
      reason = "the configuration does not compile";
      return std::nullopt;
    }
    return std::move(*compiled);
  }();
  failure = reason;
  return config ? &*config : nullptr;
}

// Each text through processStringView with every rule; `changed` says whether the rules must
// change some text: a text that should pass unchanged and does not would measure a replacement
// instead of a scan, and the reverse.
void treatTexts(benchmark::State& state, const std::vector<std::string>& texts, bool changed) {
  const char* failure = nullptr;
  const config::CompiledConfig* config = secretConfig(failure);
  if (config == nullptr) {
    state.SkipWithError(failure);
    return;
  }
  const masking::MaskingContext context = masking::MaskingContext::masked(*config);
  masking::StringScratch scratch;
  bool anyChanged = false;
  size_t bytes = 0;
  for (const std::string& text : texts) {
    anyChanged |= masking::processStringView(text, context, scratch) != text;
    bytes += text.size();
  }
  if (anyChanged != changed) {
    state.SkipWithError(changed ? "the rules left the texts unchanged"
                                : "the rules changed a text");
    return;
  }
  for (auto _ : state) {
    for (const std::string& text : texts) {
      benchmark::DoNotOptimize(masking::processStringView(text, context, scratch));
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

// The screen's pass alone over each text, as processStringView starts it.
void screenTexts(benchmark::State& state, const std::vector<std::string>& texts) {
  const char* failure = nullptr;
  const config::CompiledConfig* config = secretConfig(failure);
  if (config == nullptr) {
    state.SkipWithError(failure);
    return;
  }
  regex::PatternScreen::Candidates candidates;
  size_t bytes = 0;
  for (const std::string& text : texts) bytes += text.size();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      config->redactScreen.scan(text, 0, candidates);
      benchmark::DoNotOptimize(candidates.size());
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

const std::vector<std::string> kNoMatch1k = {bench::plainText(1024)};
const std::vector<std::string> kGithubToken1k = {
    bench::textWith(1024, "ghp_R8vN2kQx7LmT4pZs9WcYb1HdF6gJ0aEu3XoI")};

BENCHMARK_CAPTURE(treatTexts, no_match_1k, kNoMatch1k, false);
BENCHMARK_CAPTURE(screenTexts, no_match_1k, kNoMatch1k);
BENCHMARK_CAPTURE(treatTexts, github_token_1k, kGithubToken1k, true);
BENCHMARK_CAPTURE(screenTexts, github_token_1k, kGithubToken1k);

// The string lists of TV_SECRET_TEXTS, each registered under its name (spaces as '_'). None of
// them may be changed by the rules: they are the entries without a secret.
const bool kEntryTextsRegistered = [] {
  const std::optional<std::string> text = fileNamedBy("TV_SECRET_TEXTS");
  if (!text) return false;
  Result<json::JsonValue> parsed = json::parseJsonValue(*text, 8);
  if (!parsed.ok() || !parsed->isObject()) return false;
  for (const json::JsonMember& member : parsed->asObject()) {
    if (!member.value.isArray()) continue;
    std::vector<std::string> texts;
    for (const json::JsonValue& item : member.value.asArray()) {
      if (item.isString()) texts.push_back(item.asString());
    }
    std::string name = member.key;
    for (char& c : name) c = c == ' ' ? '_' : c;
    benchmark::RegisterBenchmark(("treatTexts/" + name).c_str(), treatTexts, texts, false);
    benchmark::RegisterBenchmark(("screenTexts/" + name).c_str(), screenTexts, texts);
  }
  return true;
}();

void compileSecretConfig(benchmark::State& state) {
  const std::optional<std::string> text = fileNamedBy("TV_SECRET_PATTERNS");
  if (!text) {
    state.SkipWithError("set TV_SECRET_PATTERNS to a configuration file");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(config::compileConfig(*text));
}
BENCHMARK(compileSecretConfig)->Unit(benchmark::kMillisecond);

}  // namespace
