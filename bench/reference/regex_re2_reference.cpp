// By-hand reference benchmark: the add-on's Regex against RE2 on the same patterns and texts
// (the redaction patterns of a typical configuration over 300-byte log texts, matching and not),
// and the time per byte of pathological patterns as the text grows, which must stay flat.
// RE2 is linked into this program only; build and run it with bench/reference/run_re2_reference.sh.

#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <string>

#include "../cpp/regex_bench_texts.h"
#include "regex/regex.h"

namespace {

using tv::regex::Regex;
using namespace tv::bench;

const char* const kIpv4 = "\\b(?:\\d{1,3}\\.){3}\\d{1,3}\\b";

void ours(benchmark::State& state, const char* pattern, const std::string& text) {
  const Regex regex = Regex::compile(pattern).value();
  for (auto _ : state) benchmark::DoNotOptimize(regex.find(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void re2(benchmark::State& state, const char* pattern, const std::string& text) {
  const RE2 regex(pattern);
  if (!regex.ok()) state.SkipWithError("RE2 refused the pattern");
  re2::StringPiece match;
  for (auto _ : state) {
    benchmark::DoNotOptimize(regex.Match(text, 0, text.size(), RE2::UNANCHORED, &match, 1));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

#define VERSUS(name, pattern, text)             \
  BENCHMARK_CAPTURE(ours, name, pattern, text); \
  BENCHMARK_CAPTURE(re2, name, pattern, text)

VERSUS(email_300_nomatch, kEmail, plainText(300));
VERSUS(email_300_match, kEmail, textWith(300, "jane.doe@example.com"));
VERSUS(card_300_nomatch, kCard, plainText(300));
VERSUS(card_300_match, kCard, textWith(300, "4111 1111 1111 1111"));
VERSUS(ssn_300_nomatch, kSsn, plainText(300));
VERSUS(ssn_300_match, kSsn, textWith(300, "123-45-6789"));
VERSUS(bearer_300_nomatch, kBearer, plainText(300));
VERSUS(bearer_300_match, kBearer, textWith(300, "Bearer abc.def-123"));
VERSUS(ipv4_300_nomatch, kIpv4, plainText(300));

// Pathological for backtracking: time per byte must not grow with the text.
void pathological(benchmark::State& state, const char* pattern, char fill) {
  const Regex regex = Regex::compile(pattern).value();
  const std::string text(static_cast<size_t>(state.range(0)), fill);
  for (auto _ : state) benchmark::DoNotOptimize(regex.find(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void pathologicalRe2(benchmark::State& state, const char* pattern, char fill) {
  const RE2 regex(pattern);
  const std::string text(static_cast<size_t>(state.range(0)), fill);
  re2::StringPiece match;
  for (auto _ : state) {
    benchmark::DoNotOptimize(regex.Match(text, 0, text.size(), RE2::UNANCHORED, &match, 1));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(pathologicalRe2, alternation, "(a|aa)+$", 'a')
    ->RangeMultiplier(16)
    ->Range(256, 65536);
BENCHMARK_CAPTURE(pathologicalRe2, counted, "(?:a{1,30}){1,30}c", 'a')
    ->RangeMultiplier(16)
    ->Range(256, 65536);
BENCHMARK_CAPTURE(pathological, nested_star, "(a*)*b", 'a')
    ->RangeMultiplier(4)
    ->Range(256, 65536)
    ->Complexity();
BENCHMARK_CAPTURE(pathological, alternation, "(a|aa)+$", 'a')
    ->RangeMultiplier(4)
    ->Range(256, 65536)
    ->Complexity();
BENCHMARK_CAPTURE(pathological, counted, "(?:a{1,30}){1,30}c", 'a')
    ->RangeMultiplier(4)
    ->Range(256, 65536)
    ->Complexity();
BENCHMARK_CAPTURE(pathological, email_on_dots, "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}",
                  '.')
    ->RangeMultiplier(4)
    ->Range(256, 65536)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
