#include "unicode/lower_case.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/byte_words.h"
#include "unicode/unicode_tables.h"
#include "unicode/utf8.h"

namespace tv::unicode {

namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;

// Sets the high bit of every byte that is 'A'-'Z'. The bytes must be ASCII: the sums stay
// below 0x100 per byte, so no carry crosses into the next one.
uint64_t upperCaseBytes(uint64_t asciiWord) {
  const uint64_t atLeastA = asciiWord + kLowBits * (0x80 - 'A');
  const uint64_t aboveZ = asciiWord + kLowBits * (0x80 - 'Z' - 1);
  return atLeastA & ~aboveZ & kHighBits;
}

// Non-zero when the word holds an upper-case ASCII letter or any non-ASCII byte.
uint64_t mayChange(uint64_t word) {
  return (upperCaseBytes(word & ~kHighBits) | word) & kHighBits;
}

char asciiLower(unsigned char byte) {
  return static_cast<char>(byte | (static_cast<unsigned>(byte - 'A') < 26u ? 0x20 : 0));
}

bool isCased(char32_t cp) {
  return inRanges(tables::rangesOf(tables::kCasedSlice), cp);
}

bool isCaseIgnorable(char32_t cp) {
  return inRanges(tables::rangesOf(tables::kCaseIgnorableSlice), cp);
}

// Final_Sigma: a cased letter comes before, past any case-ignorable characters, and none
// comes after them. Invalid UTF-8 ends the search on either side.
bool precededByCased(std::string_view text, size_t start) {
  while (start > 0) {
    const DecodedChar before = decodeUtf8Before(text, start);
    if (before.length == 0) return false;
    if (!isCaseIgnorable(before.codePoint)) return isCased(before.codePoint);
    start -= before.length;
  }
  return false;
}

bool followedByCased(std::string_view text, size_t pos) {
  while (pos < text.size()) {
    const DecodedChar after = decodeUtf8(text, pos);
    if (after.length == 0) return false;
    if (!isCaseIgnorable(after.codePoint)) return isCased(after.codePoint);
    pos += after.length;
  }
  return false;
}

// The single-code-point mapping of `cp`, or `cp` itself when it has none (or maps to several).
char32_t lowerSingle(char32_t cp) {
  const auto blocks = tables::kLowerCaseBlockRuns;
  const size_t block = cp >> tables::kLowerCaseBlockShift;
  if (block + 1 >= blocks.size()) return cp;
  const auto runs = tables::kLowerCaseRuns;
  const auto begin = runs.begin() + blocks[block];
  const auto end = runs.begin() + std::min<size_t>(blocks[block + 1] + 1, runs.size());
  // The last candidate run that starts at or before `cp`.
  auto it = std::upper_bound(
      begin, end, cp, [](char32_t c, const tables::LowerCaseRun& run) { return c < run.first; });
  if (it == begin) return cp;
  const tables::LowerCaseRun& run = *std::prev(it);
  const char32_t offset = cp - run.first;
  if (offset / run.stride >= run.count || offset % run.stride != 0) return cp;
  return static_cast<char32_t>(static_cast<int32_t>(cp) + run.delta);
}

const tables::LowerCaseExpansion* findExpansion(char32_t cp) {
  const auto expansions = tables::kLowerCaseExpansions;
  auto it = std::lower_bound(
      expansions.begin(), expansions.end(), cp,
      [](const tables::LowerCaseExpansion& entry, char32_t c) { return entry.codePoint < c; });
  return it != expansions.end() && it->codePoint == cp ? &*it : nullptr;
}

bool changesWhenLowered(char32_t cp) {
  return lowerSingle(cp) != cp || findExpansion(cp);
}

// Appends the full mapping of the character `cp` found at text[start, end).
void appendLowered(std::string_view text, size_t start, size_t end, char32_t cp, std::string& out) {
  if (cp == kCapitalSigma) {
    const bool final = precededByCased(text, start) && !followedByCased(text, end);
    appendUtf8(out, final ? kFinalSigma : kSmallSigma);
    return;
  }
  const char32_t single = lowerSingle(cp);
  if (single != cp) {
    appendUtf8(out, single);
    return;
  }
  const tables::LowerCaseExpansion* expansion = findExpansion(cp);
  if (!expansion) {
    out.append(text.substr(start, end - start));
    return;
  }
  for (char32_t mapped : expansion->mapping) {
    if (mapped != 0) appendUtf8(out, mapped);
  }
}

// The n < 8 bytes at p in one word, some of them possibly twice (which does not change the
// answer of mayChange): two overlapping 4-byte loads, or up to three single bytes.
uint64_t loadShort(const char* p, size_t n) {
  if (n >= 4) return (loadWord32(p) << 32) | loadWord32(p + n - 4);
  if (n == 0) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  return (static_cast<uint64_t>(bytes[0]) << 16) | (static_cast<uint64_t>(bytes[n / 2]) << 8) |
         bytes[n - 1];
}

// True when no byte of the text is upper-case ASCII or non-ASCII: such text is lower case.
// One test per eight bytes; the last word overlaps the one before it instead of looping
// over the tail.
bool isPlainLowerAscii(std::string_view text) {
  const char* p = text.data();
  const size_t size = text.size();
  if (size < 8) return !mayChange(loadShort(p, size));
  uint64_t seen = mayChange(loadWord64(p + size - 8));
  for (size_t pos = 0; pos + 8 <= size; pos += 8) seen |= mayChange(loadWord64(p + pos));
  return seen == 0;
}

// The position of the first character that lower-casing changes, or text.size().
size_t firstChange(std::string_view text) {
  size_t pos = 0;
  while (pos + 8 <= text.size() && !mayChange(loadWord64(text.data() + pos))) pos += 8;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      if (static_cast<unsigned>(byte - 'A') < 26u) return pos;
      ++pos;
      continue;
    }
    const DecodedChar decoded = decodeUtf8(text, pos);
    if (decoded.length == 0) {
      ++pos;  // invalid bytes are kept as they are
      continue;
    }
    if (changesWhenLowered(decoded.codePoint)) return pos;
    pos += decoded.length;
  }
  return pos;
}

// Lower-cases ASCII text in place, eight bytes at a time: 'A'-'Z' gain the 0x20 bit.
void lowerAsciiInPlace(char* p, size_t size) {
  size_t pos = 0;
  for (; pos + 8 <= size; pos += 8) {
    const uint64_t word = loadWord64(p + pos);
    storeWord64(p + pos, word | (upperCaseBytes(word) >> 2));
  }
  for (; pos < size; ++pos) p[pos] = asciiLower(static_cast<unsigned char>(p[pos]));
}

void appendLoweredFrom(std::string_view text, size_t pos, std::string& out) {
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out.push_back(asciiLower(byte));
      ++pos;
      continue;
    }
    const DecodedChar decoded = decodeUtf8(text, pos);
    if (decoded.length == 0) {
      out.push_back(static_cast<char>(byte));
      ++pos;
      continue;
    }
    appendLowered(text, pos, pos + decoded.length, decoded.codePoint, out);
    pos += decoded.length;
  }
}

// Kept out of line so that the check for already lower-case keys, the common case, needs no
// stack frame.
[[gnu::noinline]] std::string_view lowerIntoScratch(std::string_view text, std::string& scratch) {
  if (isAscii(text)) {  // not plain lower-case ASCII, so it holds an upper-case letter
    scratch.assign(text);
    lowerAsciiInPlace(scratch.data(), scratch.size());
    return scratch;
  }
  const size_t start = firstChange(text);
  if (start == text.size()) return text;
  scratch.clear();
  scratch.reserve(text.size() + 8);
  scratch.append(text.substr(0, start));
  appendLoweredFrom(text, start, scratch);
  return scratch;
}

}  // namespace

std::string_view toLowerFull(std::string_view text, std::string& scratch) {
  if (isPlainLowerAscii(text)) return text;
  return lowerIntoScratch(text, scratch);
}

std::string toLowerFull(std::string_view text) {
  std::string out;
  const std::string_view lowered = toLowerFull(text, out);
  if (lowered.data() != out.data()) return std::string(text);
  return out;
}

}  // namespace tv::unicode
