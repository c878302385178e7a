// Cost of one fastSerializeFromJson and one fastSerializeFromJsonDual call, without the host
// boundary: trim, parse, limits, masking and entry writing, under a configuration with
// sensitive names, a masking rule and two redaction patterns. The dual call should cost well
// under two single calls, since it parses and limits once.

#include <benchmark/benchmark.h>

#include <string>

#include "config/config_in_force.h"
#include "counted_allocations.h"
#include "json_metadata/serialize_from_json.h"

// A call allocates its result texts and the strings that masking changes, nothing else: the
// allocations counter shows how many.

namespace {

constexpr const char* kConfiguration = R"({
  "sensitiveFields": ["password", "token", "secret"],
  "redactPatterns": ["\\b\\d{3}-\\d{2}-\\d{4}\\b", "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[a-z]{2,}"],
  "maskingRules": [{"pattern": "card", "flags": "i", "spec": {"unmaskEnd": 4, "maskChar": "*"}}],
  "maxDepth": 10,
  "maxStringLength": 300,
  "sanitize": true
})";

// A typical request log's metadata: six members, one sensitive, one under the rule.
constexpr const char* kSmallMetadata =
    R"({"userId":48213,"action":"login","ip":"203.0.113.42","password":"hunter2",)"
    R"("cardNumber":"4111 2222 3333 4444","session":{"ok":true,"ms":12.5}})";

// About 10 KB: a batch of order records with nested objects, arrays, e-mail addresses to
// redact, escapes and non-ASCII text.
std::string largeMetadata() {
  std::string text = R"({"batch":"nightly-export","orders":[)";
  for (int i = 0; text.size() < 10 * 1024; ++i) {
    const std::string n = std::to_string(i);
    if (i > 0) text += ',';
    text += R"({"id":)" + n + R"(,"customer":{"name":"Jos\u00e9 M\u00fcller )" + n +
            R"(","email":"jose.m)" + n + R"(@example.com","token":"tk-)" + n +
            R"(-9f8e"},"items":[{"sku":"A-)" + n + R"(","qty":2,"price":19.99},)" +
            R"({"sku":"B-7","qty":1,"price":4.5}],"card":"5500 0000 0000 )" + n +
            R"(","note":"shipped \u001b[32mok\u001b[0m to Zürich","paid":true})";
  }
  return text + "]}";
}

tv::masking::MaskingContext inForce() {
  return tv::masking::MaskingContext::masked(tv::config::currentConfig());
}

void configure(benchmark::State& state) {
  if (!tv::config::configureNative(kConfiguration)) state.SkipWithError("configuration refused");
}

void single(benchmark::State& state, const std::string& metadata) {
  configure(state);
  const uint64_t before = allocations.load();
  for (auto _ : state) {
    std::string_view text = tv::json_metadata::serializeFromJson("info", "request done", 1.7e12,
                                                                 "checkout", metadata, inForce());
    benchmark::DoNotOptimize(text);
  }
  countAllocations(state, before);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(metadata.size()));
}

void dual(benchmark::State& state, const std::string& metadata) {
  configure(state);
  const uint64_t before = allocations.load();
  for (auto _ : state) {
    tv::json_metadata::DualTexts texts = tv::json_metadata::serializeFromJsonDual(
        "info", "request done", 1.7e12, "checkout", metadata, inForce());
    benchmark::DoNotOptimize(texts);
  }
  countAllocations(state, before);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(metadata.size()));
}

void BM_SerializeFromJson_Small(benchmark::State& state) {
  single(state, kSmallMetadata);
}
void BM_SerializeFromJsonDual_Small(benchmark::State& state) {
  dual(state, kSmallMetadata);
}
void BM_SerializeFromJson_10KB(benchmark::State& state) {
  single(state, largeMetadata());
}
void BM_SerializeFromJsonDual_10KB(benchmark::State& state) {
  dual(state, largeMetadata());
}

BENCHMARK(BM_SerializeFromJson_Small);
BENCHMARK(BM_SerializeFromJsonDual_Small);
BENCHMARK(BM_SerializeFromJson_10KB);
BENCHMARK(BM_SerializeFromJsonDual_10KB);

}  // namespace
