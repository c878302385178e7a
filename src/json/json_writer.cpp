#include "json/json_writer.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Returns the first byte in [p, end) that needs an escape, or `end`. Clean runs are skipped
// 16 (SSE2) or 8 (word) bytes at a time.
inline const char* findEscape(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i controlMax = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Unsigned chunk <= 0x1F exactly when min(chunk, 0x1F) == chunk.
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, controlMax), chunk);
    __m128i hits = _mm_or_si128(
        control, _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    // Exact "any byte is zero / below 0x20" tests (the classic bit tricks).
    uint64_t quoteZero = word ^ (kOnes * '"');
    uint64_t backslashZero = word ^ (kOnes * '\\');
    uint64_t hits = ((word - kOnes * 0x20) & ~word) | ((quoteZero - kOnes) & ~quoteZero) |
                    ((backslashZero - kOnes) & ~backslashZero);
    if ((hits & kHighs) != 0) break;
    p += 8;
  }
  while (p != end && !needsEscape(static_cast<unsigned char>(*p))) ++p;
  return p;
}

inline void appendEscape(unsigned char byte, std::string& out) {
  char code = kEscape.code[byte];
  if (code != 'u') {
    const char pair[2] = {'\\', code};
    out.append(pair, 2);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  const char seq[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
  out.append(seq, 6);
}

template <typename Integer>
inline void writeInteger(Integer value, std::string& out) {
  char buf[24];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, static_cast<size_t>(result.ptr - buf));
}

inline void writeScalar(const JsonValue& value, std::string& out) {
  switch (value.kind()) {
    case JsonValue::Kind::Null:
      out.append("null", 4);
      break;
    case JsonValue::Kind::Bool:
      if (value.asBool()) {
        out.append("true", 4);
      } else {
        out.append("false", 5);
      }
      break;
    case JsonValue::Kind::Int:
      writeInteger(value.asInt(), out);
      break;
    case JsonValue::Kind::Uint:
      writeInteger(value.asUint(), out);
      break;
    case JsonValue::Kind::Double:
      writeJsonDouble(value.asDouble(), out);
      break;
    case JsonValue::Kind::String:
      writeJsonString(value.asString(), out);
      break;
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object:
      break;  // containers are handled by the caller
  }
}

// One open container on the explicit stack. `next` counts the children already started.
struct Frame {
  const JsonValue* items;     // array children, or nullptr for an object
  const JsonMember* members;  // object members, or nullptr for an array
  size_t next;
  size_t size;
};

// A stack of frames that lives on the native stack while the nesting is shallow and moves to
// the heap only for deep trees, so the common case makes no allocation at all.
class FrameStack {
 public:
  bool empty() const { return size_ == 0; }
  Frame& top() { return data()[size_ - 1]; }
  void pop() { --size_; }
  void push(const Frame& frame) {
    if (size_ < kInline) {
      inline_[size_++] = frame;
      return;
    }
    if (size_ == kInline) heap_.assign(inline_, inline_ + kInline);
    heap_.push_back(frame);
    ++size_;
  }

 private:
  static constexpr size_t kInline = 48;
  Frame* data() { return size_ <= kInline ? inline_ : heap_.data(); }

  Frame inline_[kInline];
  std::vector<Frame> heap_;
  size_t size_ = 0;
};

// Writes a scalar, an empty container, or the opening bracket of a non-empty container (then
// pushed as a new frame).
inline void openValue(const JsonValue& value, FrameStack& stack, std::string& out) {
  if (value.isArray()) {
    const JsonArray& items = value.asArray();
    if (items.empty()) {
      out.append("[]", 2);
    } else {
      out.push_back('[');
      stack.push(Frame{items.data(), nullptr, 0, items.size()});
    }
  } else if (value.isObject()) {
    const JsonObject::Members& members = value.asObject().members();
    if (members.empty()) {
      out.append("{}", 2);
    } else {
      out.push_back('{');
      stack.push(Frame{nullptr, members.data(), 0, members.size()});
    }
  } else {
    writeScalar(value, out);
  }
}

}  // namespace

void writeJsonText(const JsonValue& value, std::string& out) {
  FrameStack stack;
  openValue(value, stack, out);
  while (!stack.empty()) {
    Frame& frame = stack.top();
    if (frame.next == frame.size) {
      out.push_back(frame.items ? ']' : '}');
      stack.pop();
      continue;
    }
    size_t index = frame.next++;
    if (index != 0) out.push_back(',');
    // `frame` may be invalidated by the push inside openValue; nothing reads it afterwards.
    if (frame.items) {
      openValue(frame.items[index], stack, out);
    } else {
      const JsonMember& member = frame.members[index];
      writeJsonString(member.key, out);
      out.push_back(':');
      openValue(member.value, stack, out);
    }
  }
}

void writeJsonString(std::string_view text, std::string& out) {
  const char* p = text.data();
  const char* end = p + text.size();
  out.reserve(out.size() + text.size() + 2);
  out.push_back('"');
  for (;;) {
    const char* hit = findEscape(p, end);
    out.append(p, static_cast<size_t>(hit - p));
    if (hit == end) break;
    appendEscape(static_cast<unsigned char>(*hit), out);
    p = hit + 1;
  }
  out.push_back('"');
}

void writeJsonDouble(double value, std::string& out) {
  if (!std::isfinite(value)) {
    out.append("null", 4);
    return;
  }
  if (value == 0.0) {
    if (std::signbit(value)) {
      out.append("-0.0", 4);
    } else {
      out.append("0.0", 3);
    }
    return;
  }
  // Integral values below 2^53 in magnitude: every such integer is a double, so its plain
  // decimal digits are the shortest round-trip digits and e <= 15 puts it in fixed form.
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  if (std::fabs(value) < kExactIntegers && value == std::trunc(value)) {
    char buf[24];
    auto result = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value));
    *result.ptr++ = '.';
    *result.ptr++ = '0';
    out.append(buf, static_cast<size_t>(result.ptr - buf));
    return;
  }

  // Shortest round-trip digits, as [-]d[.ddd]e(+|-)xx.
  char sci[32];
  const char* sciEnd =
      std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[20];
  int count = 0;
  digits[count++] = *p++;
  if (*p == '.') {
    ++p;
    while (*p != 'e') digits[count++] = *p++;
  }
  ++p;  // 'e'
  const bool negativeExponent = *p == '-';
  ++p;
  int exponent = 0;
  while (p != sciEnd) exponent = exponent * 10 + (*p++ - '0');
  if (negativeExponent) exponent = -exponent;

  char buf[48];
  char* o = buf;
  if (negative) *o++ = '-';
  if (exponent >= -5 && exponent <= 15) {
    if (exponent < 0) {
      *o++ = '0';
      *o++ = '.';
      for (int i = 0; i < -exponent - 1; ++i) *o++ = '0';
      std::memcpy(o, digits, static_cast<size_t>(count));
      o += count;
    } else if (count <= exponent + 1) {
      std::memcpy(o, digits, static_cast<size_t>(count));
      o += count;
      for (int i = count; i < exponent + 1; ++i) *o++ = '0';
      *o++ = '.';
      *o++ = '0';
    } else {
      std::memcpy(o, digits, static_cast<size_t>(exponent + 1));
      o += exponent + 1;
      *o++ = '.';
      std::memcpy(o, digits + exponent + 1, static_cast<size_t>(count - exponent - 1));
      o += count - exponent - 1;
    }
  } else {
    *o++ = digits[0];
    if (count > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, static_cast<size_t>(count - 1));
      o += count - 1;
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    o = std::to_chars(o, buf + sizeof buf, exponent < 0 ? -exponent : exponent).ptr;
  }
  out.append(buf, static_cast<size_t>(o - buf));
}

}  // namespace tv::json
