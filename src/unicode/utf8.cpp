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

// Thirty-two bytes at a time, then eight, then one.
template <class V>
bool isAscii(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 2 * V::kBytes; p += 2 * V::kBytes, left -= 2 * V::kBytes) {
    if (V::any(V::nonAscii(V::either(V::load(p), V::load(p + V::kBytes))))) return false;
  }
  for (; left >= 8; p += 8, left -= 8) {
    if (loadWord64(p) & kHighBits) return false;
  }
  for (; left > 0; ++p, --left) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

template bool isAscii<simd::Native>(std::string_view text);
template bool isAscii<simd::Portable>(std::string_view text);

namespace {

// Stores 16 bytes at a time while they are ASCII; at a chunk with a high byte it moves past the
// ASCII bytes before it and stops. The output never runs ahead of the input, so the stores stay
// within `out`, which is as long as the text.
template <class V>
void copyAsciiChunks(const unsigned char*& p, const unsigned char* end, char*& o) {
  for (; static_cast<size_t>(end - p) >= V::kBytes; p += V::kBytes, o += V::kBytes) {
    const auto chunk = V::load(p);
    V::store(o, chunk);
    if (const uint32_t high = V::bits(V::nonAscii(chunk))) {
      const int ascii = std::countr_zero(high);
      p += ascii;
      o += ascii;
      return;
    }
  }
}

}  // namespace

template <class V>
bool utf8ToLatin1(std::string_view text, std::string& out) {
  out.resize(text.size());  // never longer than the UTF-8 text
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  char* o = out.data();
  while (p != end) {
    copyAsciiChunks<V>(p, end, o);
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

template bool utf8ToLatin1<simd::Native>(std::string_view text, std::string& out);
template bool utf8ToLatin1<simd::Portable>(std::string_view text, std::string& out);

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
template <class V>
void narrowAsciiChunks(const char16_t*& p, const char16_t* end, char*& o) {
  static_assert(V::kBytes == kUnitChunk);
  for (; static_cast<size_t>(end - p) >= kUnitChunk; p += kUnitChunk, o += kUnitChunk) {
    if (!V::narrowAscii(p, o)) return;
  }
}

}  // namespace

template <class V>
size_t utf16ToUtf8(const char16_t* text, size_t units, char* out) {
  const char16_t* p = text;
  const char16_t* const end = text + units;
  char* o = out;
  while (p != end) {
    narrowAsciiChunks<V>(p, end, o);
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

template size_t utf16ToUtf8<simd::Native>(const char16_t* text, size_t units, char* out);
template size_t utf16ToUtf8<simd::Portable>(const char16_t* text, size_t units, char* out);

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
