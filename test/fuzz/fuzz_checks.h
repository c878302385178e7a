#pragma once
// Helpers shared by the fuzz targets: a check that stops the run at the failing line, and a
// reader for inputs made of several length-prefixed parts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tv::fuzz {

[[noreturn]] inline void failCheck(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

#define TV_FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::tv::fuzz::failCheck(#condition, __FILE__, __LINE__))

// Hands out the input piece by piece; past the end every read answers zero or an empty text,
// so every input decodes to something.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size)
      : text_(reinterpret_cast<const char*>(data), size) {}

  uint8_t byte() {
    if (text_.empty()) return 0;
    const auto value = static_cast<uint8_t>(text_.front());
    text_.remove_prefix(1);
    return value;
  }

  std::string_view take(size_t count) {
    const std::string_view part = text_.substr(0, count);
    text_.remove_prefix(part.size());
    return part;
  }

  std::string_view rest() { return take(text_.size()); }

 private:
  std::string_view text_;
};

}  // namespace tv::fuzz
