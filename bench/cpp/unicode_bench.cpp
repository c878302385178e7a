// Lower-casing of object keys, which runs for every member of every logged object, and the
// \w test behind \b.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "unicode/lower_case.h"
#include "unicode/properties.h"

namespace {

void lowerKeys(benchmark::State& state, std::vector<std::string> keys) {
  std::string scratch;
  for (auto _ : state) {
    for (const std::string& key : keys) {
      benchmark::DoNotOptimize(tv::unicode::toLowerFull(key, scratch));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

BENCHMARK_CAPTURE(lowerKeys, ascii_lower, {"id", "user_id", "request", "timestamp_ms"});
BENCHMARK_CAPTURE(lowerKeys, ascii_mixed, {"userId", "RequestID", "Authorization", "X-Api-Key"});
BENCHMARK_CAPTURE(lowerKeys, greek_upper, {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"});  // ΟΔΟΣ
BENCHMARK_CAPTURE(lowerKeys, greek_lower, {"\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"});  // οδος

void wordChars(benchmark::State& state, char32_t first) {
  for (auto _ : state) {
    int count = 0;
    for (char32_t cp = first; cp < first + 64; ++cp) count += tv::unicode::isWordChar(cp);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}

BENCHMARK_CAPTURE(wordChars, ascii, U'@');
BENCHMARK_CAPTURE(wordChars, cyrillic, U'\u0400');

}  // namespace
