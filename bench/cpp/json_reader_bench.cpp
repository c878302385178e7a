// Throughput of the strict JSON reader on metadata-like texts: the pull reader alone (every
// value checked and skipped) and the tree builder on top of it.

#include <benchmark/benchmark.h>

#include <string>

#include "json/json_pull_reader.h"
#include "json/json_tree_builder.h"

namespace {

// One log entry's metadata as services usually send it: nested objects, short strings, a few
// escapes and non-ASCII characters, integers and doubles. About 1 KB.
std::string metadataRecord(int index) {
  const std::string n = std::to_string(index);
  std::string text = R"j({"requestId":"req-)j" + n + R"j(-7f3a9c2e","user":{"id":)j" + n;
  text += R"j(,"name":"Jos\u00e9 M\u00fcller","email":"jose.mueller)j" + n;
  text += R"j(@example.com","roles":["admin","editor","viewer"],"password":"hunter2",)j";
  text += R"j("address":{"street":"Hauptstra\u00dfe 12","city":"Zürich","zip":"8001"}},)j";
  text += R"j("http":{"method":"POST","path":"/api/v2/orders/)j" + n;
  text += R"j(/items?expand=true","status":201,"durationMs":)j" + std::to_string(index % 977);
  text += R"j(.375,"headers":{"content-type":"application/json",)j";
  text += R"j("user-agent":"Mozilla/5.0 (X11; Linux x86_64)","x-forwarded-for":"10.0.0.)j";
  text += std::to_string(index % 255) + R"j("}},"order":{"total":1234.5,"currency":"EUR",)j";
  text += R"j("items":[{"sku":"A-100","qty":2,"price":19.99},)j";
  text += R"j({"sku":"B-200","qty":1,"price":1194.52}],"card":"4111 2222 3333 4444"},)j";
  text += R"j("message":"Order created\n\tby \"checkout\" service \u2014 ok",)j";
  text += R"j("tags":["checkout","orders","eu-west-1"],"retry":false,"parent":null,)j";
  text += R"j("ts":1735689600123,"latency":[0.125,0.25,1.5e-3,-42,18446744073709551615],)j";
  text += R"j("trace":{"spanId":"b7ad6b7169203331","sampled":true,"depth":[[[[1]]]]},)j";
  text += R"j("note":"Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do )j";
  text += R"j(eiusmod tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim )j";
  text += R"j(veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo."})j";
  return text;
}

std::string metadataArray(size_t targetBytes) {
  std::string text = "[";
  for (int i = 0; text.size() < targetBytes; ++i) {
    if (i > 0) text += ',';
    text += metadataRecord(i);
  }
  text += ']';
  return text;
}

const std::string& smallText() {
  static const std::string text = metadataRecord(12345);
  return text;
}

const std::string& largeText() {
  static const std::string text = metadataArray(1 << 20);
  return text;
}

void pullOnly(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    tv::json::JsonPullReader reader(text, 127);
    bool ok = reader.skipValue(reader.next()) && reader.next() == tv::json::JsonEvent::End;
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("text rejected");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}

void buildTree(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    tv::Result<tv::json::JsonValue> parsed = tv::json::parseJsonValue(text, 127);
    if (!parsed.ok()) state.SkipWithError("text rejected");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_PullReader_1KB(benchmark::State& state) {
  pullOnly(state, smallText());
}
void BM_PullReader_1MB(benchmark::State& state) {
  pullOnly(state, largeText());
}
void BM_TreeBuilder_1KB(benchmark::State& state) {
  buildTree(state, smallText());
}
void BM_TreeBuilder_1MB(benchmark::State& state) {
  buildTree(state, largeText());
}

BENCHMARK(BM_PullReader_1KB);
BENCHMARK(BM_PullReader_1MB);
BENCHMARK(BM_TreeBuilder_1KB);
BENCHMARK(BM_TreeBuilder_1MB);

}  // namespace
