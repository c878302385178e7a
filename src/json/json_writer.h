#pragma once
// The compact JSON text form of every text the add-on returns.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/byte_words.h"
#include "base/simd.h"
#include "json/json_value.h"

namespace tv::json {

// Appends into the spare room of one std::string through a raw cursor, so the hot loops make
// no per-byte size bookkeeping. The string's size is doubled as needed (resize zero-fills, so
// growing by doubling keeps that work within twice the text; the capacity follows); the
// destructor cuts the string back to the bytes written. Writers that emit a text piece by
// piece keep one sink for the whole text.
class JsonSink {
 public:
  explicit JsonSink(std::string& out)
      : out_(out), cur_(out.data() + out.size()), limit_(out.data() + out.size()) {}
  JsonSink(const JsonSink&) = delete;
  JsonSink& operator=(const JsonSink&) = delete;
  ~JsonSink() { out_.resize(static_cast<size_t>(cur_ - out_.data())); }

  // Makes room for `n` more bytes at cursor().
  void ensure(size_t n) {
    if (static_cast<size_t>(limit_ - cur_) < n) grow(n);
  }
  char* cursor() const { return cur_; }
  // Bytes of the output text so far, including what the sink was given to begin with.
  size_t size() const { return static_cast<size_t>(cur_ - out_.data()); }
  void advanceTo(char* cursor) { cur_ = cursor; }

  void put(char c) {
    ensure(1);
    *cur_++ = c;
  }
  void put(const char* text, size_t n) {
    ensure(n);
    copyBytes(cur_, text, n);
    cur_ += n;
  }
  void put(std::string_view text) { put(text.data(), text.size()); }

 private:
  [[gnu::noinline]] void grow(size_t n);

  static constexpr size_t kMinimumRoom = 128;

  std::string& out_;
  char* cur_;
  char* limit_;
};

// The pieces of the compact text, appended at the sink's cursor.
void putJsonValue(const JsonValue& value, JsonSink& sink);  // never recurses per nesting level
void putJsonString(std::string_view text, JsonSink& sink);  // quotes and escapes included
// Whether `text` holds no byte that needs an escape (no '"', no '\\', no byte below 0x20).
bool isPlainJsonString(std::string_view text);
// putJsonString for a text known to hold no byte that needs an escape (no '"', no '\\', no
// byte below 0x20): the quotes around a copy, without the scan.
inline void putJsonPlainString(std::string_view text, JsonSink& sink) {
  sink.ensure(text.size() + 2);
  char* o = sink.cursor();
  *o++ = '"';
  copyBytes(o, text.data(), text.size());
  o += text.size();
  *o++ = '"';
  sink.advanceTo(o);
}
// A member's key and its colon, after a comma unless `first`; `plainKey` as for
// putJsonPlainString. A plain key goes out in one pass of the cursor.
inline void putJsonMemberKey(std::string_view key, bool plainKey, bool first, JsonSink& sink) {
  if (!plainKey) {
    if (!first) sink.put(',');
    putJsonString(key, sink);
    sink.put(':');
    return;
  }
  sink.ensure(key.size() + 4);
  char* o = sink.cursor();
  *o = ',';
  o += first ? 0 : 1;
  *o++ = '"';
  copyBytes(o, key.data(), key.size());
  o += key.size();
  *o++ = '"';
  *o++ = ':';
  sink.advanceTo(o);
}
void putJsonDouble(double value, JsonSink& sink);  // the floating form, see below
void putJsonInteger(int64_t value, JsonSink& sink);
void putJsonInteger(uint64_t value, JsonSink& sink);

// Appends the compact text of `value` to `out`.
void writeJsonText(const JsonValue& value, std::string& out);

// Appends `text` as a JSON string literal (quotes and escapes included). Built for
// simd::Native and simd::Portable (base/simd.h).
template <class V = simd::Native>
void writeJsonString(std::string_view text, std::string& out);

// Appends a double in the writer's floating form ("42.0", "1e+16", "0.0", "null" if not finite).
void writeJsonDouble(double value, std::string& out);

}  // namespace tv::json
