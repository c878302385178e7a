#include "json/json_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/simd.h"

namespace tv::json {

namespace {

// For each byte: 0 when it is copied as it is, otherwise the letter after the backslash
// ('u' for the \u00xx form).
struct EscapeTable {
  char code[256];
  constexpr EscapeTable() : code{} {
    for (int b = 0; b < 0x20; ++b) code[b] = 'u';
    code[0x08] = 'b';
    code[0x09] = 't';
    code[0x0A] = 'n';
    code[0x0C] = 'f';
    code[0x0D] = 'r';
    code['"'] = '"';
    code['\\'] = '\\';
  }
};
constexpr EscapeTable kEscape;

inline bool needsEscape(unsigned char byte) {
  return kEscape.code[byte] != 0;
}

inline char* putEscape(unsigned char byte, char* o) {
  const char code = kEscape.code[byte];
  *o++ = '\\';
  if (code != 'u') {
    *o++ = code;
    return o;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  *o++ = 'u';
  *o++ = '0';
  *o++ = '0';
  *o++ = kHex[byte >> 4];
  *o++ = kHex[byte & 0xF];
  return o;
}

// The high bit of each byte of the result is set for bytes below 0x20, quotes and
// backslashes (the classic "has zero byte" / "has byte less than" tricks). Bytes above a
// flagged byte may be flagged falsely through the borrow, never bytes below it, so the lowest
// flag is exact.
inline uint64_t escapeFlags(uint64_t word) {
  const uint64_t quoteZero = word ^ (kLowBits * '"');
  const uint64_t backslashZero = word ^ (kLowBits * '\\');
  return (((word - kLowBits * 0x20) & ~word) | ((quoteZero - kLowBits) & ~quoteZero) |
          ((backslashZero - kLowBits) & ~backslashZero)) &
         kHighBits;
}

// Bytes a bulk store may write past the end of the copied run.
constexpr size_t kStoreSlack = 16;

// Writes `text` as a string literal. Clean bytes are copied while they are scanned, 16 (a
// vector) or 8 (a word) at a time, then byte by byte; each chunk is stored whole, then the
// cursor moves only past its clean prefix.
// Invariant: with r input bytes left, the room at `o` is at least r + 1 + kStoreSlack.
template <class V>
void putStringWith(std::string_view text, JsonSink& sink) {
  const char* p = text.data();
  const char* const end = p + text.size();
  sink.ensure(text.size() + 2 + kStoreSlack);
  char* o = sink.cursor();
  *o++ = '"';
  for (;;) {
    const auto quote = V::splat('"');
    const auto backslash = V::splat('\\');
    const auto controlMax = V::splat(0x1F);
    while (static_cast<size_t>(end - p) >= V::kBytes) {
      const auto chunk = V::load(p);
      V::store(o, chunk);
      const auto hits = V::either(V::atMost(chunk, controlMax),
                                  V::either(V::equal(chunk, quote), V::equal(chunk, backslash)));
      if (const uint32_t mask = V::bits(hits)) {
        const int clean = std::countr_zero(mask);
        p += clean;
        o += clean;
        goto escape;
      }
      p += V::kBytes;
      o += V::kBytes;
    }
    // Whole words: each is stored, then the cursor moves past its clean prefix. The lowest
    // flagged byte is exactly the first byte to escape.
    while (end - p >= 8) {
      const uint64_t word = loadWord64(p);
      storeWord64(o, word);
      const uint64_t hits = escapeFlags(word);
      if (hits != 0) {
        const size_t clean = static_cast<size_t>(std::countr_zero(hits)) / 8;
        p += clean;
        o += clean;
        goto escape;
      }
      p += 8;
      o += 8;
    }
    // The last bytes (fewer than 8), where a word load would read past the text.
    while (p != end && !needsEscape(static_cast<unsigned char>(*p))) *o++ = *p++;
    if (p == end) break;
  escape:
    // Room for this escape (at most 6 bytes) and the invariant for the bytes after it.
    sink.advanceTo(o);
    sink.ensure(6 + static_cast<size_t>(end - p - 1) + 1 + kStoreSlack);
    o = putEscape(static_cast<unsigned char>(*p), sink.cursor());
    ++p;
  }
  *o++ = '"';
  sink.advanceTo(o);
}

void putString(std::string_view text, JsonSink& sink) {
  putStringWith<simd::Native>(text, sink);
}

// The longest double text: "-0.0000" and 17 digits, or "-d.dddddddddddddddde-308".
constexpr size_t kMaxNumberText = 32;

template <typename Integer>
inline void putInteger(Integer value, JsonSink& sink) {
  sink.ensure(kMaxNumberText);
  sink.advanceTo(std::to_chars(sink.cursor(), sink.cursor() + kMaxNumberText, value).ptr);
}

// Values with few decimals (12.5, 0.25, 19.99) without the general shortest-digits search:
// when value == m / 10^k for an integer m of at most 15 digits and no trailing zero, the
// digits of m are the shortest that read back as the value (two different decimals of at most
// 15 digits never read as the same double), so they are what the search would give. The
// division is correctly rounded, as reading the decimal is, so the check is exact. Writes
// the fixed form and answers true, or answers false (writing nothing) for other values.
bool putShortDecimal(double value, char* o, JsonSink& sink) {
  constexpr int kMaxDecimals = 8;
  constexpr double kMaxMantissa = 1e15;  // at most 15 digits
  static constexpr double kPowers[kMaxDecimals + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double magnitude = std::fabs(value);
  // Below 1e-5 the writer uses the exponent form.
  if (magnitude < 1e-5 || magnitude * kPowers[kMaxDecimals] >= kMaxMantissa) return false;
  for (int k = 1; k <= kMaxDecimals; ++k) {
    const double scaled = magnitude * kPowers[k];
    // Below 1e15 the conversion is exact for an integral value (and cheaper than std::trunc,
    // a library call on targets without SSE4.1).
    const auto mantissa = static_cast<uint64_t>(scaled);
    if (static_cast<double>(mantissa) != scaled) continue;
    if (mantissa % 10 == 0 || static_cast<double>(mantissa) / kPowers[k] != magnitude) return false;
    char digits[20];
    const int count = static_cast<int>(std::to_chars(digits, digits + 20, mantissa).ptr - digits);
    if (value < 0) *o++ = '-';
    if (count <= k) {
      *o++ = '0';
      *o++ = '.';
      for (int i = count; i < k; ++i) *o++ = '0';
      std::memcpy(o, digits, static_cast<size_t>(count));
      o += count;
    } else {
      std::memcpy(o, digits, static_cast<size_t>(count - k));
      o += count - k;
      *o++ = '.';
      std::memcpy(o, digits + count - k, static_cast<size_t>(k));
      o += k;
    }
    sink.advanceTo(o);
    return true;
  }
  return false;
}

// Values written without a digit search: non-finite ones as null, zeros with their sign, and
// integral values below 2^53 in magnitude (every such integer is a double, so its plain digits
// are the shortest round-trip digits, and e <= 15 puts it in fixed form). Answers the end of
// what was written, or nullptr for other values.
char* putExactDouble(double value, char* o) {
  if (!std::isfinite(value)) {
    std::memcpy(o, "null", 4);
    return o + 4;
  }
  if (value == 0.0) {
    if (std::signbit(value)) *o++ = '-';
    std::memcpy(o, "0.0", 3);
    return o + 3;
  }
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  if (std::fabs(value) < kExactIntegers &&
      static_cast<double>(static_cast<int64_t>(value)) == value) {
    o = std::to_chars(o, o + kMaxNumberText, static_cast<int64_t>(value)).ptr;
    *o++ = '.';
    *o++ = '0';
    return o;
  }
  return nullptr;
}

// The shortest round-trip digits of a finite, non-zero value: d.ddd times 10^exponent.
struct ShortestDigits {
  bool negative = false;
  char digits[20];
  int count = 0;
  int exponent = 0;
};

ShortestDigits shortestDigits(double value) {
  // to_chars writes them as [-]d[.ddd]e(+|-)xx.
  char sci[kMaxNumberText];
  const char* const sciEnd =
      std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  ShortestDigits shortest;
  const char* p = sci;
  shortest.negative = *p == '-';
  if (shortest.negative) ++p;
  shortest.digits[shortest.count++] = *p++;
  if (*p == '.') {
    ++p;
    while (*p != 'e') shortest.digits[shortest.count++] = *p++;
  }
  ++p;  // 'e'
  const bool negativeExponent = *p == '-';
  ++p;
  while (p != sciEnd) shortest.exponent = shortest.exponent * 10 + (*p++ - '0');
  if (negativeExponent) shortest.exponent = -shortest.exponent;
  return shortest;
}

// The digits in fixed form (exponents from -5 to 15): 0.000ddd, ddd00.0 or dd.ddd.
char* putFixedForm(const ShortestDigits& shortest, char* o) {
  const int count = shortest.count;
  const int exponent = shortest.exponent;
  const char* digits = shortest.digits;
  if (exponent < 0) {
    *o++ = '0';
    *o++ = '.';
    for (int i = 0; i < -exponent - 1; ++i) *o++ = '0';
    std::memcpy(o, digits, static_cast<size_t>(count));
    return o + count;
  }
  if (count <= exponent + 1) {
    std::memcpy(o, digits, static_cast<size_t>(count));
    o += count;
    for (int i = count; i < exponent + 1; ++i) *o++ = '0';
    *o++ = '.';
    *o++ = '0';
    return o;
  }
  std::memcpy(o, digits, static_cast<size_t>(exponent + 1));
  o += exponent + 1;
  *o++ = '.';
  std::memcpy(o, digits + exponent + 1, static_cast<size_t>(count - exponent - 1));
  return o + (count - exponent - 1);
}

// The digits in exponent form: d[.ddd]e(+|-)x.
char* putExponentForm(const ShortestDigits& shortest, char* o) {
  *o++ = shortest.digits[0];
  if (shortest.count > 1) {
    *o++ = '.';
    std::memcpy(o, shortest.digits + 1, static_cast<size_t>(shortest.count - 1));
    o += shortest.count - 1;
  }
  *o++ = 'e';
  *o++ = shortest.exponent < 0 ? '-' : '+';
  return std::to_chars(o, o + 8, shortest.exponent < 0 ? -shortest.exponent : shortest.exponent)
      .ptr;
}

// From the cheapest phase that applies: exact values, short decimals, then the shortest
// digits laid out in fixed or exponent form.
void putDouble(double value, JsonSink& sink) {
  sink.ensure(kMaxNumberText);
  char* o = sink.cursor();
  if (char* end = putExactDouble(value, o)) {
    sink.advanceTo(end);
    return;
  }
  if (putShortDecimal(value, o, sink)) return;
  const ShortestDigits shortest = shortestDigits(value);
  if (shortest.negative) *o++ = '-';
  const bool fixed = shortest.exponent >= -5 && shortest.exponent <= 15;
  sink.advanceTo(fixed ? putFixedForm(shortest, o) : putExponentForm(shortest, o));
}

inline void putScalar(const JsonValue& value, JsonSink& sink) {
  switch (value.kind()) {
    case JsonValue::Kind::Null:
      sink.put("null", 4);
      break;
    case JsonValue::Kind::Bool:
      if (value.asBool()) {
        sink.put("true", 4);
      } else {
        sink.put("false", 5);
      }
      break;
    case JsonValue::Kind::Int:
      putInteger(value.asInt(), sink);
      break;
    case JsonValue::Kind::Uint:
      putInteger(value.asUint(), sink);
      break;
    case JsonValue::Kind::Double:
      putDouble(value.asDouble(), sink);
      break;
    case JsonValue::Kind::String:
      putString(value.asString(), sink);
      break;
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object:
      break;  // containers are handled by the caller
  }
}

// One open container: the children not yet started, [cur, end). Exactly one pair is used.
struct Frame {
  const JsonValue* itemCur;
  const JsonValue* itemEnd;
  const JsonMember* memberCur;
  const JsonMember* memberEnd;
};

// The frames of the containers that enclose the innermost open one. They live on the native
// stack while the nesting is shallow and move to the heap only for deep trees, so the common
// case makes no allocation.
class FrameStack {
 public:
  bool empty() const { return size_ == 0; }
  void push(const Frame& frame) {
    if (size_ < kInline) {
      inline_[size_++] = frame;
      return;
    }
    if (size_ == kInline) heap_.assign(inline_, inline_ + kInline);
    heap_.push_back(frame);
    ++size_;
  }
  Frame pop() {
    --size_;
    if (size_ < kInline) return inline_[size_];
    Frame frame = heap_.back();
    heap_.pop_back();
    return frame;
  }

 private:
  static constexpr size_t kInline = 32;

  Frame inline_[kInline];
  std::vector<Frame> heap_;
  size_t size_ = 0;
};

}  // namespace

// The innermost open container is kept in local variables (`top`), so walking its children
// touches no stack memory; entering a child container pushes it, leaving one pops it.
void putJsonValue(const JsonValue& root, JsonSink& sink) {
  FrameStack stack;
  Frame top{};
  bool open = false;  // whether `top` holds a container
  const JsonValue* value = &root;
  for (;;) {
    // Write `value`; a non-empty container becomes `top` and its first child is next.
    switch (value->kind()) {
      case JsonValue::Kind::Array: {
        const JsonArray& items = value->asArray();
        if (items.empty()) {
          sink.put("[]", 2);
          break;
        }
        sink.put('[');
        if (open) stack.push(top);
        top = Frame{items.data() + 1, items.data() + items.size(), nullptr, nullptr};
        open = true;
        value = items.data();
        continue;
      }
      case JsonValue::Kind::Object: {
        const JsonObject::Members& members = value->asObject().members();
        if (members.empty()) {
          sink.put("{}", 2);
          break;
        }
        sink.put('{');
        if (open) stack.push(top);
        top = Frame{nullptr, nullptr, members.data() + 1, members.data() + members.size()};
        open = true;
        putString(members.front().key, sink);
        sink.put(':');
        value = &members.front().value;
        continue;
      }
      default:
        putScalar(*value, sink);
        break;
    }
    // Move to the next child of the innermost container that has one, closing the others.
    for (;;) {
      if (!open) return;
      if (top.itemEnd != nullptr) {
        if (top.itemCur != top.itemEnd) {
          sink.put(',');
          value = top.itemCur++;
          break;
        }
        sink.put(']');
      } else {
        if (top.memberCur != top.memberEnd) {
          sink.put(',');
          putString(top.memberCur->key, sink);
          sink.put(':');
          value = &top.memberCur->value;
          ++top.memberCur;
          break;
        }
        sink.put('}');
      }
      if (stack.empty()) {
        open = false;
      } else {
        top = stack.pop();
      }
    }
  }
}

void putJsonString(std::string_view text, JsonSink& sink) {
  putString(text, sink);
}

// Whole words are tested, overlapping where the text is not a multiple of their size: a byte
// seen twice changes no answer.
bool isPlainJsonString(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  if (n >= 8) {
    uint64_t hits = escapeFlags(loadWord64(p + n - 8));
    for (size_t i = 0; i + 8 <= n; i += 8) hits |= escapeFlags(loadWord64(p + i));
    return hits == 0;
  }
  if (n >= 4) {
    return escapeFlags(loadWord32(p) | loadWord32(p + n - 4) << 32) == 0;
  }
  for (size_t i = 0; i < n; ++i) {
    if (needsEscape(static_cast<unsigned char>(p[i]))) return false;
  }
  return true;
}

void putJsonDouble(double value, JsonSink& sink) {
  putDouble(value, sink);
}

void putJsonInteger(int64_t value, JsonSink& sink) {
  putInteger(value, sink);
}

void putJsonInteger(uint64_t value, JsonSink& sink) {
  putInteger(value, sink);
}

void writeJsonText(const JsonValue& value, std::string& out) {
  JsonSink sink(out);
  putJsonValue(value, sink);
}

template <class V>
void writeJsonString(std::string_view text, std::string& out) {
  JsonSink sink(out);
  putStringWith<V>(text, sink);
}

template void writeJsonString<simd::Native>(std::string_view text, std::string& out);
template void writeJsonString<simd::Portable>(std::string_view text, std::string& out);

void writeJsonDouble(double value, std::string& out) {
  JsonSink sink(out);
  putDouble(value, sink);
}

void JsonSink::grow(size_t n) {
  const size_t used = static_cast<size_t>(cur_ - out_.data());
  // The room reserved beforehand is taken at the first growth.
  const size_t want = std::max({used + n, 2 * out_.size(), out_.capacity(), kMinimumRoom});
  out_.resize(want);
  cur_ = out_.data() + used;
  limit_ = out_.data() + out_.size();
}

}  // namespace tv::json
