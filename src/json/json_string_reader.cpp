#include "json/json_string_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "unicode/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tv::json {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Flags the bytes of `word` below `bound` (bound <= 0x80). A borrow can only flag bytes above
// a truly flagged one, so the lowest flag is always exact.
constexpr uint64_t bytesBelow(uint64_t word, uint8_t bound) {
  return (word - kOnes * bound) & ~word & kHighBits;
}

constexpr uint64_t bytesEqual(uint64_t word, uint8_t value) {
  return bytesBelow(word ^ (kOnes * value), 1);
}

bool isSpecial(unsigned char byte) {
  return byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80;
}

// First byte at or after `p` that ends a plain run: a quote, a backslash, a control byte or a
// non-ASCII byte. Sixteen bytes at a time where SSE2 is there, then eight, then one.
const char* findSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(' ');
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A signed comparison: bytes of 0x80 and above are negative, so below the space too.
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)),
                     _mm_cmplt_epi8(block, space));
    const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(special));
    if (mask != 0) return p + std::countr_zero(mask);
  }
#endif
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const uint64_t flags = bytesEqual(word, '"') | bytesEqual(word, '\\') | bytesBelow(word, 0x20) |
                           (word & kHighBits);
    if (flags == 0) continue;
    if constexpr (std::endian::native == std::endian::little) {
      return p + (std::countr_zero(flags) >> 3);
    }
    break;
  }
  while (p < end && !isSpecial(static_cast<unsigned char>(*p))) ++p;
  return p;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(c | 0x20);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// Reads the four hex digits after "\u"; `p` is at the first digit.
bool readHex4(const char*& p, const char* end, uint32_t& unit) {
  if (end - p < 4) return false;
  unit = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hexValue(p[i]);
    if (digit < 0) return false;
    unit = (unit << 4) | static_cast<uint32_t>(digit);
  }
  p += 4;
  return true;
}

bool isLeadingSurrogate(uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isTrailingSurrogate(uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes the escape whose backslash is at `p` and appends it to `out`.
bool readEscape(const char*& p, const char* end, std::string& out) {
  ++p;
  if (p == end) return false;
  const char code = *p++;
  switch (code) {
    case '"':
      out.push_back('"');
      return true;
    case '\\':
      out.push_back('\\');
      return true;
    case '/':
      out.push_back('/');
      return true;
    case 'b':
      out.push_back('\b');
      return true;
    case 'f':
      out.push_back('\f');
      return true;
    case 'n':
      out.push_back('\n');
      return true;
    case 'r':
      out.push_back('\r');
      return true;
    case 't':
      out.push_back('\t');
      return true;
    case 'u':
      break;
    default:
      return false;
  }
  uint32_t unit;
  if (!readHex4(p, end, unit)) return false;
  if (isTrailingSurrogate(unit)) return false;
  if (isLeadingSurrogate(unit)) {
    uint32_t trailing;
    if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
    p += 2;
    if (!readHex4(p, end, trailing) || !isTrailingSurrogate(trailing)) return false;
    unit = 0x10000 + ((unit - 0xD800) << 10) + (trailing - 0xDC00);
  }
  unicode::appendUtf8(out, unit);
  return true;
}

}  // namespace

bool readJsonString(const char*& cur, const char* end, std::string& scratch,
                    std::string_view& out) {
  const char* p = cur;
  const char* run = p;                      // start of the bytes not yet copied to `scratch`
  size_t decodedStart = std::string::npos;  // where this literal's text begins in `scratch`
  for (;;) {
    p = findSpecial(p, end);
    if (p == end) break;
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == '"') {
      if (decodedStart != std::string::npos) {
        scratch.append(run, p);
        out = std::string_view(scratch).substr(decodedStart);
      } else {
        out = std::string_view(run, static_cast<size_t>(p - run));
      }
      cur = p + 1;
      return true;
    }
    if (byte >= 0x80) {
      const uint32_t length =
          unicode::decodeUtf8(std::string_view(p, static_cast<size_t>(end - p)), 0).length;
      if (length == 0) break;
      p += length;
      continue;
    }
    if (byte < 0x20) break;
    if (decodedStart == std::string::npos) decodedStart = scratch.size();
    scratch.append(run, p);
    if (!readEscape(p, end, scratch)) break;
    run = p;
  }
  cur = p;
  return false;
}

}  // namespace tv::json
