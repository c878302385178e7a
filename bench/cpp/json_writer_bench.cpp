// Throughput of the compact JSON writer on trees shaped like typical log metadata: short keys,
// strings (some with characters to escape), doubles and integers, nested objects and arrays.
// Reports output bytes per second (the MB/s column).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "json/json_value.h"
#include "json/json_writer.h"
#include "serialize/log_entry.h"

namespace {

using tv::json::JsonArray;
using tv::json::JsonObject;
using tv::json::JsonValue;

// One request-log record of about 500 bytes of JSON text; `seed` varies the values.
JsonValue makeRecord(uint64_t seed) {
  auto text = [&](const char* prefix) {
    std::string value = prefix;
    value += std::to_string(seed * 2654435761u % 100000);
    return JsonValue::string(std::move(value));
  };
  JsonObject headers;
  headers.insertOrAssign("accept", JsonValue::string("application/json, text/plain, */*"));
  headers.insertOrAssign("user-agent",
                         JsonValue::string("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36"));
  headers.insertOrAssign("x-request-id", text("req-7f3a9c1e-"));
  JsonObject request;
  request.insertOrAssign("method", JsonValue::string("POST"));
  request.insertOrAssign("path", text("/api/v2/orders/"));
  request.insertOrAssign("headers", JsonValue::object(std::move(headers)));
  request.insertOrAssign("bytes", JsonValue::number(static_cast<double>(seed % 9000 + 120)));
  JsonArray tags;
  tags.push_back(JsonValue::string("checkout"));
  tags.push_back(JsonValue::string("eu-west-1"));
  tags.push_back(JsonValue::string("canary"));
  JsonObject user;
  user.insertOrAssign("id", JsonValue::number(static_cast<double>(seed * 7919 % 1000000)));
  user.insertOrAssign("name", JsonValue::string("Zoë Müller"));
  user.insertOrAssign("email", text("user.name+"));
  JsonObject record;
  record.insertOrAssign("request", JsonValue::object(std::move(request)));
  record.insertOrAssign("user", JsonValue::object(std::move(user)));
  record.insertOrAssign("tags", JsonValue::array(std::move(tags)));
  record.insertOrAssign("durationMs",
                        JsonValue::number(12.5 + static_cast<double>(seed % 977) / 7));
  record.insertOrAssign("status", JsonValue::integer(200 + static_cast<int64_t>(seed % 5)));
  record.insertOrAssign("ok", JsonValue::boolean(seed % 5 != 4));
  record.insertOrAssign("error", JsonValue::null());
  record.insertOrAssign("note", JsonValue::string("line one\nline \"two\"\tend"));
  return JsonValue::object(std::move(record));
}

// An object of records whose written text is about `targetBytes` long.
JsonValue makeTree(size_t targetBytes) {
  JsonArray records;
  size_t written = 0;
  for (uint64_t seed = 1; written < targetBytes; ++seed) {
    JsonValue record = makeRecord(seed);
    std::string text;
    tv::json::writeJsonText(record, text);
    written += text.size() + 1;
    records.push_back(std::move(record));
  }
  JsonObject root;
  root.insertOrAssign("records", JsonValue::array(std::move(records)));
  root.insertOrAssign("batch", JsonValue::string("nightly"));
  return JsonValue::object(std::move(root));
}

void writeTree(benchmark::State& state, size_t targetBytes) {
  const JsonValue tree = makeTree(targetBytes);
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();  // keeps the capacity: measures the writer, not the allocator
    tv::json::writeJsonText(tree, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["text_bytes"] = static_cast<double>(out.size());
}

void BM_WriteTree1KB(benchmark::State& state) {
  writeTree(state, 1000);
}
void BM_WriteTree1MB(benchmark::State& state) {
  writeTree(state, 1000 * 1000);
}

// The writer as serializeLogEntry uses it: a fresh buffer reserved at 128 bytes each time.
void BM_WriteTree1KBFreshBuffer(benchmark::State& state) {
  const JsonValue tree = makeTree(1000);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    out.reserve(128);
    tv::json::writeJsonText(tree, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Long strings: the bulk escape scan on clean text and on text with sparse escapes.
void BM_WriteLongString(benchmark::State& state) {
  std::string text(64 * 1024, 'x');
  for (size_t i = 0; i < text.size(); i += static_cast<size_t>(state.range(0))) text[i] = '\n';
  std::string out;
  for (auto _ : state) {
    out.clear();
    tv::json::writeJsonString(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// A whole entry, including the merge and the timestamp. The metadata trees are copied in
// batches outside the clock, so the pause costs little per entry.
void BM_SerializeLogEntry1KB(benchmark::State& state) {
  const JsonValue tree = makeTree(1000);
  constexpr size_t kBatch = 512;
  std::vector<JsonValue> batch;
  size_t bytes = 0;
  for (auto _ : state) {
    if (batch.empty()) {
      state.PauseTiming();
      batch.assign(kBatch, tree);
      state.ResumeTiming();
    }
    JsonValue metadata = std::move(batch.back());
    batch.pop_back();
    std::string out = tv::serialize::serializeLogEntry("info", "request served", 1700000000123.0,
                                                       "orders", std::move(metadata));
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

BENCHMARK(BM_WriteTree1KB);
BENCHMARK(BM_WriteTree1MB);
BENCHMARK(BM_WriteTree1KBFreshBuffer);
BENCHMARK(BM_WriteLongString)->Arg(1 << 30)->Arg(64);
BENCHMARK(BM_SerializeLogEntry1KB);

}  // namespace
