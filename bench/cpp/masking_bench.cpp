// Key classification and ordinary-string treatment, the two masking steps every log line runs
// for each of its keys and string values. A string that needs no change must cost no
// allocation: the allocations counter of processUnchangedString shows it (0 per call).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/config_compiler.h"
#include "counted_allocations.h"
#include "masking/key_classification.h"
#include "masking/string_treatment.h"
#include "regex_bench_texts.h"

namespace {

using namespace tv;

constexpr const char* kNamesAndPatterns = R"(
    "sensitiveFields": ["password", "Token", "secret", "authorization", "creditCard"],
    "redactPatterns": ["\\b\\d{3}-\\d{2}-\\d{4}\\b",
                       "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"])";

const config::CompiledConfig& benchConfig() {
  static const config::CompiledConfig config = *config::compileConfig(
      std::string("{") + kNamesAndPatterns +
      R"(, "maskingRules": [{"pattern": "(?:^|_)ssn$", "flags": "i", "spec": {"unmaskEnd": 4}}]})");
  return config;
}

// The same names without the masking rule: what the sensitive-name test costs alone.
const config::CompiledConfig& namesOnlyConfig() {
  static const config::CompiledConfig config =
      *config::compileConfig(std::string("{") + kNamesAndPatterns + "}");
  return config;
}

void classifyKeys(benchmark::State& state, const config::CompiledConfig& config,
                  std::vector<std::string> keys) {
  const masking::MaskingContext context = masking::MaskingContext::masked(config);
  for (auto _ : state) {
    for (const std::string& key : keys) {
      benchmark::DoNotOptimize(masking::classifyKey(key, context));
    }
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

const std::vector<std::string> kAsciiLowerKeys = {
    "id", "userid", "timestamp", "requestpath", "status", "durationms", "host", "accesstoken"};
const std::vector<std::string> kMixedCaseKeys = {
    "userId",     "requestPath", "X-Request-Id", "statusCode",
    "durationMs", "hostName",    "accessToken",  "customerCreditCardNumber"};
const std::vector<std::string> kNonAsciiKeys = {"größe", "Überschrift", "名前", "ΌΝΟΜΑ",
                                                "città", "Ärger",       "ключ", "Straße"};

BENCHMARK_CAPTURE(classifyKeys, ascii_lower, benchConfig(), kAsciiLowerKeys);
BENCHMARK_CAPTURE(classifyKeys, mixed_case, benchConfig(), kMixedCaseKeys);
BENCHMARK_CAPTURE(classifyKeys, non_ascii, benchConfig(), kNonAsciiKeys);
BENCHMARK_CAPTURE(classifyKeys, ascii_lower_names_only, namesOnlyConfig(), kAsciiLowerKeys);
BENCHMARK_CAPTURE(classifyKeys, mixed_case_names_only, namesOnlyConfig(), kMixedCaseKeys);
BENCHMARK_CAPTURE(classifyKeys, non_ascii_names_only, namesOnlyConfig(), kNonAsciiKeys);

std::string repeatTo(const std::string& piece, size_t size) {
  std::string text;
  while (text.size() < size) text += piece;
  text.resize(size);
  return text;
}

// Texts of about `size` bytes: plain words, the same with one SSN and one email address, and
// the plain text wrapped in colour escapes.
std::string benchText(size_t size, int kind) {
  const std::string words = "the quick brown fox jumps over the lazy dog ";
  switch (kind) {
    case 0:
      return repeatTo(words, size);
    case 1: {
      const std::string secrets = "ssn 123-45-6789 mail jane.doe@example.com ";
      return secrets + repeatTo(words, size - secrets.size());
    }
    default: {
      const std::string red = "\x1b[31m", reset = "\x1b[0m";
      return red + repeatTo(words, size - red.size() - reset.size()) + reset;
    }
  }
}

void processString(benchmark::State& state) {
  const masking::MaskingContext context = masking::MaskingContext::masked(benchConfig());
  const std::string text = benchText(state.range(0), state.range(1));
  for (auto _ : state) {
    std::string value = text;
    masking::processStringValue(value, context);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
// Second argument: 0 plain, 1 with an SSN and an email, 2 with colour escapes.
BENCHMARK(processString)->ArgsProduct({{64, 300}, {0, 1, 2}});

// A string the caller cannot change that no step changes: log text with numbers and dashes,
// which the SSN pattern searches without finding one, then plain words. The first call fills
// the per-thread search caches; the counter covers the calls after it.
void processUnchangedString(benchmark::State& state) {
  const masking::MaskingContext context = masking::MaskingContext::masked(benchConfig());
  const std::string text =
      state.range(1) == 0 ? bench::plainText(state.range(0)) : benchText(state.range(0), 0);
  masking::StringScratch scratch;
  if (masking::processStringView(text, context, scratch).data() != text.data()) {
    state.SkipWithError("the text was changed");
  }
  const uint64_t before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(masking::processStringView(text, context, scratch));
  countAllocations(state, before);
  state.SetBytesProcessed(state.iterations() * text.size());
}
// Second argument: 0 log text with numbers and dashes, 1 plain words.
BENCHMARK(processUnchangedString)->ArgsProduct({{64, 300}, {0, 1}});

// The copy that every processString iteration makes, to read the figures above against.
void copyString(benchmark::State& state) {
  const std::string text = benchText(state.range(0), 0);
  for (auto _ : state) {
    std::string value = text;
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(copyString)->Arg(64)->Arg(300);

}  // namespace
