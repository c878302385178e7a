// Nanoseconds per search for the patterns that run on every string of every log line: the
// typical redaction patterns over 64- and 300-byte texts (most do not match), the same with an
// accented word in them, replaceAll over a line with three matches, and masking rules over
// short keys. Then patterns whose DFAs are too large to build whole, and replaceAll where every
// match leaves a thread alive to the end of the text, over 1 MB texts. bytes_per_second counts
// in powers of 1000, so its G/s is bytes per ns. Last, the compile time of patterns with large
// counted repetitions.

#include <benchmark/benchmark.h>

#include <string>

#include "regex/regex.h"
#include "regex_bench_texts.h"

namespace {

using tv::regex::Regex;
using namespace tv::bench;

// The bytes-processed counter, in powers of 1000 where SetBytesProcessed counts in 1024s.
void countBytes(benchmark::State& state, size_t bytesPerIteration) {
  state.counters["bytes_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * bytesPerIteration,
                         benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}

void searchText(benchmark::State& state, const char* pattern, std::string text, bool matches) {
  const Regex regex = Regex::compile(pattern).value();
  if (regex.find(text).has_value() != matches) state.SkipWithError("unexpected search result");
  for (auto _ : state) benchmark::DoNotOptimize(regex.find(text));
  countBytes(state, text.size());
}

// One non-ASCII word near the start of the text: the DFAs give up there and the engines run.
std::string withAccent(std::string text) {
  return text.replace(6, 6, "na\xC3\xAFve");
}

void replaceAll(benchmark::State& state, const char* pattern, std::string text) {
  const Regex regex = Regex::compile(pattern).value();
  std::string out;
  for (auto _ : state) benchmark::DoNotOptimize(regex.replaceAll(text, "[x]", out));
  countBytes(state, text.size());
}

void matchKeys(benchmark::State& state, const char* pattern) {
  const Regex regex = Regex::compile(pattern).value();
  const std::string keys[] = {"userName",     "creditCardNumber", "password_hash",   "requestId",
                              "sessionToken", "Card_No",          "shippingAddress", "x-api-key"};
  for (auto _ : state) {
    for (const std::string& key : keys) benchmark::DoNotOptimize(regex.isMatch(key));
  }
  state.SetItemsProcessed(state.iterations() * std::size(keys));
}

#define TEXT_BENCHMARKS(name, pattern, secret)                                         \
  BENCHMARK_CAPTURE(searchText, name##_64_nomatch, pattern, plainText(64), false);     \
  BENCHMARK_CAPTURE(searchText, name##_64_match, pattern, textWith(64, secret), true); \
  BENCHMARK_CAPTURE(searchText, name##_300_nomatch, pattern, plainText(300), false);   \
  BENCHMARK_CAPTURE(searchText, name##_300_match, pattern, textWith(300, secret), true)

// The benchmark configuration's redaction patterns (bench/workloads.js), then two more.
TEXT_BENCHMARKS(email, kEmail, "jane.doe@example.com");
TEXT_BENCHMARKS(ssn, kSsn, "123-45-6789");
TEXT_BENCHMARKS(card, kCard, "4111 1111 1111 1111");
TEXT_BENCHMARKS(bearer, kBearer, "Bearer abc.def-123");

BENCHMARK_CAPTURE(searchText, email_300_accent_match, kEmail,
                  withAccent(textWith(300, "jane.doe@example.com")), true);
BENCHMARK_CAPTURE(searchText, card_300_accent_nomatch, kCard, withAccent(plainText(300)), false);
BENCHMARK_CAPTURE(searchText, ssn_300_accent_nomatch, kSsn, withAccent(plainText(300)), false);
BENCHMARK_CAPTURE(searchText, ssn_300_accent_match, kSsn, withAccent(textWith(300, "123-45-6789")),
                  true);

// A 300-byte line with three numbers to mask.
BENCHMARK_CAPTURE(replaceAll, ssn_300_three, kSsn,
                  "id 123-45-6789 " + plainText(130) + " 987-65-4321 " + plainText(128) +
                      " 555-12-3456");

// The note of the benchmark's sensitive entry, one match of each.
const std::string kSensitiveNote = "customer jane.doe@example.com asked about ssn 123-45-6789";
BENCHMARK_CAPTURE(replaceAll, email_sensitive_note, kEmail, kSensitiveNote);
BENCHMARK_CAPTURE(replaceAll, ssn_sensitive_note, kSsn, kSensitiveNote);

// Nested counted repetitions: searched by the lazy DFAs over the whole text (the "c" is at
// its end), and rejected by the required "c" alone where the text has none.
constexpr const char* kNestedCounts = "(?:a{1,30}){1,30}c";
BENCHMARK_CAPTURE(searchText, nested_counts_1m_match, kNestedCounts,
                  std::string(1 << 20, 'a') + "c", true);
BENCHMARK_CAPTURE(searchText, nested_counts_1m_nomatch, kNestedCounts, std::string(1 << 20, 'a'),
                  false);

// replaceAll where a first alternative stays alive to the end of the text after every match:
// the searches would read the rest of the text again for each match; the match iterator reads
// it in one pass.
const std::string kMegabyteOfA(1 << 20, 'a');
BENCHMARK_CAPTURE(replaceAll, dot_star_z_or_a_1m, "a.*z|a", kMegabyteOfA);
BENCHMARK_CAPTURE(replaceAll, a_or_aa_star_c_or_aaaa_1m, "(a|aa)*c|aaaa", kMegabyteOfA);
BENCHMARK_CAPTURE(replaceAll, word_at_word_or_aaaa_1m, "\\w+@\\w+|aaaa", kMegabyteOfA);
BENCHMARK_CAPTURE(replaceAll, lazy_dot_z_or_a_1m, "(?s)a.*?z|a", kMegabyteOfA);
// The same text where each search stops at its match: the DFAs replace every "a".
BENCHMARK_CAPTURE(replaceAll, letter_1m, "[a-z]", kMegabyteOfA);

// Per key: items/s gives the rate, the time divided by 8 the cost of one key.
BENCHMARK_CAPTURE(matchKeys, caseless_card, "(?i)card");
BENCHMARK_CAPTURE(matchKeys, password, "password");
BENCHMARK_CAPTURE(matchKeys, caseless_token_or_secret, "(?i)(?:token|secret|api[-_]?key)");

// Compiling a pattern: one copy of the repeated part per count, the class kept once.
void compilePattern(benchmark::State& state, const char* pattern) {
  if (!Regex::compile(pattern).ok()) state.SkipWithError("pattern rejected");
  for (auto _ : state) benchmark::DoNotOptimize(Regex::compile(pattern));
}

BENCHMARK_CAPTURE(compilePattern, any_1_2500, "^.{1,2500}")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compilePattern, lower_1_5000, "[a-z]{1,5000}")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compilePattern, a_1_20000, "a{1,20000}")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compilePattern, caseless_2_3000, "(?i)[a-z\xC3\xA4]{2,3000}")
    ->Unit(benchmark::kMillisecond);

}  // namespace
