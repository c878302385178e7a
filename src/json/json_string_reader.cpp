/*
 * Finishes a string literal once the inline scan has met something other than a closing quote. The
 * main loop hops between special bytes, leaving plain and valid UTF-8 bytes in a pending run. A
 * backslash flushes that run to `scratch` and has the escape decoded behind it. Without escapes
 * the result is a view of the input and `scratch` stays untouched.
 */
#include "json/json_string_reader.h"

#include <cstdint>

#include "unicode/utf8.h"

namespace tv::json {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting bit 0x20 folds case: 'A' (0x41) becomes 'a' (0x61) and yields 10.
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
  // Moves only once all four digits are valid, so on failure `p` still marks the first digit.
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
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    unit = 0x10000 + ((unit - 0xD800) << 10) + (trailing - 0xDC00);
  }
  unicode::appendUtf8(out, unit);
  return true;
}

}  // namespace

bool string_scan::readFromSpecial(const char* special, const char*& cur, const char* end,
                                  std::string& scratch, std::string_view& out) {
  const char* p = special;
  const char* run = cur;                    // start of the bytes not yet copied to `scratch`
  size_t decodedStart = std::string::npos;  // where this literal's text begins in `scratch`
  // The first pass uses `special` as found; later passes search on from `p`.
  for (;; p = findSpecial(p, end)) {
    if (p == end) break;
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == '"') {
      if (decodedStart != std::string::npos) {
        scratch.append(run, p);
        // Taken after the last append, since growing `scratch` could move its buffer.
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
      // The sequence stays in the current run and is copied or viewed with it.
      p += length;
      continue;
    }
    if (byte < 0x20) break;
    // Only a backslash gets here. The start is fixed at the first escape, before anything is
    // appended, so earlier contents of `scratch` stay out of the view.
    if (decodedStart == std::string::npos) decodedStart = scratch.size();
    scratch.append(run, p);
    if (!readEscape(p, end, scratch)) break;
    run = p;
  }
  cur = p;
  return false;
}

}  // namespace tv::json
