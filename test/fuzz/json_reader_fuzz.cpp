// libFuzzer target for the JSON reader and the configuration reader: neither may crash, and
// the readers must agree with each other on every input.
//
//   clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//     test/fuzz/json_reader_fuzz.cpp src/json/*.cpp src/unicode/utf8.cpp \
//     src/config/config_reader.cpp -o build-reader/json_reader_fuzz
//   ./build-reader/json_reader_fuzz -max_total_time=300 test/fuzz/corpus-work

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_reader.h"
#include "json/json_pull_reader.h"
#include "json/json_tree_builder.h"
#include "json/json_writer.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Skipping the whole value must accept exactly what the tree builder accepts.
bool skipsWhole(std::string_view text, uint32_t maxNesting) {
  tv::json::JsonPullReader reader(text, maxNesting);
  return reader.skipValue(reader.next()) && reader.next() == tv::json::JsonEvent::End;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (uint32_t maxNesting : {127u, 1'000'000u}) {
    tv::Result<tv::json::JsonValue> parsed = tv::json::parseJsonValue(text, maxNesting);
    check(parsed.ok() == skipsWhole(text, maxNesting));
    if (!parsed.ok()) continue;
    // What the writer makes of an accepted tree reads back to the same tree.
    std::string written;
    tv::json::writeJsonText(*parsed, written);
    tv::Result<tv::json::JsonValue> reparsed = tv::json::parseJsonValue(written, maxNesting);
    check(reparsed.ok());
    std::string rewritten;
    tv::json::writeJsonText(*reparsed, rewritten);
    check(rewritten == written);
  }

  const bool configRead = tv::config::readConfig(text).ok();
  // A configuration is always well-formed JSON with an object or array at the top.
  if (configRead) check(skipsWhole(text, 1000));
  return 0;
}
