// Ordinary-string treatment with a secret scanner's rule set as redaction patterns: a 1 KB log
// text that no rule matches (bytes_per_second / 1e9 is bytes per ns), the same text with one
// token in it, the pattern screen's pass alone, and compiling the whole configuration. The rules
// come from the configuration file named by TV_SECRET_PATTERNS, as bench/secret_patterns.js prints
// it (bench/run.js writes one for its run):
//   TV_SECRET_PATTERNS=<(node bench/secret_patterns.js) build/secret_scan_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "config/config_compiler.h"
#include "masking/string_treatment.h"
#include "regex_bench_texts.h"

namespace {

using namespace tv;

// The configuration text, or nullopt when the variable is unset or the file cannot be read.
std::optional<std::string> configText() {
  const char* file = std::getenv("TV_SECRET_PATTERNS");
  if (file == nullptr) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compiled once for the whole program; nullopt with the reason in `failure`.
const std::optional<config::CompiledConfig>& secretConfig(std::string& failure) {
  static std::string reason;
  static const std::optional<config::CompiledConfig> config =
      []() -> std::optional<config::CompiledConfig> {
    const std::optional<std::string> text = configText();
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
  return config;
}

// `changed` says whether the rules must change the text: a text that should pass unchanged and
// does not would measure a replacement instead of a scan, and the reverse.
void scanText(benchmark::State& state, std::string text, bool changed) {
  std::string failure;
  const std::optional<config::CompiledConfig>& config = secretConfig(failure);
  if (!config) {
    state.SkipWithError(failure.c_str());
    return;
  }
  const masking::MaskingContext context = masking::MaskingContext::masked(*config);
  masking::StringScratch scratch;
  if ((masking::processStringView(text, context, scratch) != text) != changed) {
    state.SkipWithError(changed ? "the rules left the text unchanged"
                                : "the rules changed the text");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(masking::processStringView(text, context, scratch));
  state.SetBytesProcessed(state.iterations() * text.size());
}

BENCHMARK_CAPTURE(scanText, no_match_1k, bench::plainText(1024), false);
BENCHMARK_CAPTURE(scanText, github_token_1k,
                  bench::textWith(1024, "ghp_R8vN2kQx7LmT4pZs9WcYb1HdF6gJ0aEu3XoI"), true);

// The pattern screen's pass alone over the same 1 KB text: what every string costs before any
// rule runs.
void screenPass(benchmark::State& state) {
  std::string failure;
  const std::optional<config::CompiledConfig>& config = secretConfig(failure);
  if (!config) {
    state.SkipWithError(failure.c_str());
    return;
  }
  const std::string text = bench::plainText(1024);
  regex::PatternScreen::Candidates candidates;
  for (auto _ : state) {
    config->redactScreen.scan(text, 0, candidates);
    benchmark::DoNotOptimize(candidates.size());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(screenPass);

void compileSecretConfig(benchmark::State& state) {
  const std::optional<std::string> text = configText();
  if (!text) {
    state.SkipWithError("set TV_SECRET_PATTERNS to a configuration file");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(config::compileConfig(*text));
}
BENCHMARK(compileSecretConfig)->Unit(benchmark::kMillisecond);

}  // namespace
