#include "unicode/utf8.h"

#include <bit>
#include <cstring>

#include "base/byte_words.h"
#include "base/simd.h"

namespace tv::unicode {

DecodedChar decodeUtf8Before(std::string_view text, size_t end) {
  size_t start = end - 1;
  const size_t floor = end >= 4 ? end - 4 : 0;
  while (start > floor && isContinuationByte(static_cast<unsigned char>(text[start]))) --start;
  DecodedChar decoded = decodeUtf8(text, start);
  if (decoded.length != end - start) return {0, 0};
  return decoded;
}

bool isAsciiScalar(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    if (loadWord64(p) & kHighBits) return false;
  }
  for (; left > 0; ++p, --left) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

bool isAscii(std::string_view text) {
#if TV_HAVE_SSE2
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 32; p += 32, left -= 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) return false;
  }
  return isAsciiScalar(std::string_view(p, left));
#elif TV_HAVE_NEON
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t left = text.size();
  for (; left >= 32; p += 32, left -= 32) {
    if (vmaxvq_u8(vorrq_u8(vld1q_u8(p), vld1q_u8(p + 16))) >= 0x80) return false;
  }
  return isAsciiScalar(std::string_view(reinterpret_cast<const char*>(p), left));
#else
  return isAsciiScalar(text);
#endif
}

namespace {

// Stores 16 bytes at a time while they are ASCII; at a chunk with a high byte it moves past the
// ASCII bytes before it and stops. The output never runs ahead of the input, so the stores stay
// within `out`, which is as long as the text.
template <bool kVectors>
void copyAsciiChunks(const unsigned char*& p, const unsigned char* end, char*& o) {
  if constexpr (!kVectors) return;
#if TV_HAVE_SSE2
  for (; end - p >= 16; p += 16, o += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), chunk);
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(chunk));
    if (high != 0) {
      const int ascii = std::countr_zero(high);
      p += ascii;
      o += ascii;
      return;
    }
  }
#elif TV_HAVE_NEON
  for (; end - p >= 16; p += 16, o += 16) {
    const uint8x16_t chunk = vld1q_u8(p);
    if (vmaxvq_u8(chunk) >= 0x80) return;  // the word and byte steps find the high byte
    vst1q_u8(reinterpret_cast<uint8_t*>(o), chunk);
  }
#endif
}

template <bool kVectors>
bool utf8ToLatin1With(std::string_view text, std::string& out) {
  out.resize(text.size());  // never longer than the UTF-8 text
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  char* o = out.data();
  while (p != end) {
    copyAsciiChunks<kVectors>(p, end, o);
    if (p == end) break;
    if (end - p >= 8 && (loadWord64(reinterpret_cast<const char*>(p)) & kHighBits) == 0) {
      std::memcpy(o, p, 8);
      p += 8;
      o += 8;
      continue;
    }
    const unsigned char lead = *p;
    if (lead < 0x80) {
      *o++ = static_cast<char>(*p++);
      continue;
    }
    // U+0080..U+00FF are the two-byte forms led by 0xC2 and 0xC3.
    if ((lead != 0xC2 && lead != 0xC3) || end - p < 2) return false;
    *o++ = static_cast<char>(((lead & 0x03) << 6) | (p[1] & 0x3F));
    p += 2;
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return true;
}

}  // namespace

bool utf8ToLatin1(std::string_view text, std::string& out) {
  return utf8ToLatin1With<true>(text, out);
}

bool utf8ToLatin1Scalar(std::string_view text, std::string& out) {
  return utf8ToLatin1With<false>(text, out);
}

bool isValidUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (pos + 8 <= text.size() && (loadWord64(text.data() + pos) & kHighBits) == 0) {
      pos += 8;
      continue;
    }
    const DecodedChar decoded = decodeUtf8(text, pos);
    if (decoded.length == 0) return false;
    pos += decoded.length;
  }
  return true;
}

namespace {

char* putUtf8(char32_t cp, char* o) {
  if (cp < 0x80) {
    *o++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *o++ = static_cast<char>(0xC0 | (cp >> 6));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *o++ = static_cast<char>(0xE0 | (cp >> 12));
    *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (cp >> 18));
    *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return o;
}

// Units converted one by one once a chunk of them is not all ASCII, before the chunks are
// tried again (so mostly non-ASCII text is not tested chunk by chunk at every unit).
constexpr size_t kUnitChunk = 16;

// Stores 16 units at a time as bytes while they are all ASCII; stops before a chunk that is not.
template <bool kVectors>
void narrowAsciiChunks(const char16_t*& p, const char16_t* end, char*& o) {
  if constexpr (!kVectors) return;
#if TV_HAVE_SSE2
  const __m128i highBits = _mm_set1_epi16(static_cast<int16_t>(0xFF80));
  for (; static_cast<size_t>(end - p) >= kUnitChunk; p += kUnitChunk, o += kUnitChunk) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    const __m128i high = _mm_and_si128(_mm_or_si128(a, b), highBits);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
  }
#elif TV_HAVE_NEON
  for (; static_cast<size_t>(end - p) >= kUnitChunk; p += kUnitChunk, o += kUnitChunk) {
    // byte-order: native, the text is UTF-16 units, loaded as units.
    const uint16x8_t a = vld1q_u16(reinterpret_cast<const uint16_t*>(p));
    const uint16x8_t b = vld1q_u16(reinterpret_cast<const uint16_t*>(p + 8));
    if (vmaxvq_u16(vorrq_u16(a, b)) >= 0x80) return;
    vst1q_u8(reinterpret_cast<uint8_t*>(o), vcombine_u8(vmovn_u16(a), vmovn_u16(b)));
  }
#endif
}

template <bool kVectors>
size_t utf16ToUtf8With(const char16_t* text, size_t units, char* out) {
  const char16_t* p = text;
  const char16_t* const end = text + units;
  char* o = out;
  while (p != end) {
    narrowAsciiChunks<kVectors>(p, end, o);
    const char16_t* const stop = static_cast<size_t>(end - p) > kUnitChunk ? p + kUnitChunk : end;
    while (p < stop) {
      const char32_t unit = *p++;
      if (unit < 0x80) {
        *o++ = static_cast<char>(unit);
        continue;
      }
      char32_t cp = unit;
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        // A pair may end past `stop`, never past the text.
        if (unit <= 0xDBFF && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
          cp = 0x10000 + ((unit - 0xD800) << 10) + (*p++ - 0xDC00);
        } else {
          cp = 0xFFFD;
        }
      }
      o = putUtf8(cp, o);
    }
  }
  return static_cast<size_t>(o - out);
}

}  // namespace

size_t utf16ToUtf8(const char16_t* text, size_t units, char* out) {
  return utf16ToUtf8With<true>(text, units, out);
}

size_t utf16ToUtf8Scalar(const char16_t* text, size_t units, char* out) {
  return utf16ToUtf8With<false>(text, units, out);
}

void appendUtf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, static_cast<size_t>(putUtf8(cp, bytes) - bytes));
}

size_t countCodePoints(std::string_view text) {
  size_t count = 0;
  for (unsigned char byte : text) count += !isContinuationByte(byte);
  return count;
}

}  // namespace tv::unicode
