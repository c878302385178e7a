// Removal of terminal escape sequences, written as a scanner that finds exactly the matches of
//   [\x1b\x9b]\[[()#;?]*(?:[0-9]{1,4}(?:;[0-9]{0,4})*)?[0-9A-ORZcf-nqry=><]
// under leftmost-first, greedy matching:
// - None of ( ) # ; ? can start the digit group or be the final character, so the parameter
//   characters are always taken in full.
// - The digit group then takes what it can: runs of at most 4 digits joined by ";".
// - A fifth digit in a run ends the match as the final character (ESC[12345m leaves "m").
// - Otherwise the character after the group is the final character if it qualifies; if not,
//   backtracking gives the group's last digit back as the final character; with no digit at
//   all there is no match.
#include <cstdint>
#include <cstring>

#include "base/byte_words.h"
#include "base/simd.h"
#include "masking/string_treatment.h"

namespace tv::masking {
namespace {

constexpr unsigned char kEsc = 0x1B;
// CSI is U+009B, two bytes in UTF-8. 0xC2 is never a continuation byte, so a 0xC2 0x9B pair
// is always that character, while a lone 0x9B is the tail of some other character.
constexpr unsigned char kCsiLead = 0xC2;
constexpr unsigned char kCsiTail = 0x9B;

constexpr size_t kNoMatch = static_cast<size_t>(-1);
constexpr size_t kMaxRunDigits = 4;

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

bool isParameterChar(unsigned char c) {
  return c == '(' || c == ')' || c == '#' || c == ';' || c == '?';
}

bool isFinalChar(unsigned char c) {
  return isDigit(c) || (c >= 'A' && c <= 'O') || c == 'R' || c == 'Z' || c == 'c' ||
         (c >= 'f' && c <= 'n') || c == 'q' || c == 'r' || c == 'y' || c == '=' || c == '>' ||
         c == '<';
}

// The end of the sequence whose "[" is expected at `pos` (just after the introducer), or
// kNoMatch.
size_t sequenceEnd(const unsigned char* text, size_t size, size_t pos) {
  if (pos >= size || text[pos] != '[') return kNoMatch;
  ++pos;
  while (pos < size && isParameterChar(text[pos])) ++pos;

  const auto takeDigits = [&] {
    size_t taken = 0;
    while (taken < kMaxRunDigits && pos < size && isDigit(text[pos])) ++pos, ++taken;
    return taken;
  };
  if (takeDigits() == 0) return pos < size && isFinalChar(text[pos]) ? pos + 1 : kNoMatch;
  size_t afterLastDigit = pos;
  for (;;) {
    if (pos == size) return afterLastDigit;
    const unsigned char c = text[pos];
    if (c == ';') {
      ++pos;
      if (takeDigits() > 0) afterLastDigit = pos;
      continue;
    }
    return isFinalChar(c) ? pos + 1 : afterLastDigit;
  }
}

// Finds one byte value from left to right, remembering its last hit so that each byte of the
// text is searched at most once.
class ByteFinder {
 public:
  ByteFinder(const unsigned char* text, size_t size, unsigned char byte)
      : text_(text), size_(size), byte_(byte), hit_(find(0)) {}

  // The first occurrence at or after `from`, or kNoMatch.
  size_t from(size_t from) {
    if (hit_ != kNoMatch && hit_ < from) hit_ = find(from);
    return hit_;
  }

 private:
  size_t find(size_t from) const {
    if (from >= size_) return kNoMatch;
    const void* hit = std::memchr(text_ + from, byte_, size_ - from);
    return hit ? static_cast<const unsigned char*>(hit) - text_ : kNoMatch;
  }

  const unsigned char* text_;
  size_t size_;
  unsigned char byte_;
  size_t hit_;
};

struct Introducer {
  size_t pos;  // kNoMatch when there is none
  size_t length;
};

class IntroducerFinder {
 public:
  IntroducerFinder(const unsigned char* text, size_t size)
      : text_(text), size_(size), esc_(text, size, kEsc), csi_(text, size, kCsiLead) {}

  Introducer from(size_t from) {
    for (;;) {
      const size_t esc = esc_.from(from);
      const size_t csi = csi_.from(from);
      if (esc != kNoMatch && (csi == kNoMatch || esc < csi)) return {esc, 1};
      if (csi == kNoMatch) return {kNoMatch, 0};
      if (csi + 1 < size_ && text_[csi + 1] == kCsiTail) return {csi, 2};
      from = csi + 1;  // some other character of U+0080..U+00BF
    }
  }

 private:
  const unsigned char* text_;
  size_t size_;
  ByteFinder esc_;
  ByteFinder csi_;
};

}  // namespace

// Every string value passes here, most of them short: one pass for both bytes, sixteen and
// then eight at a time, costs less than two library searches.
template <class V>
bool mayHoldAnsiEscape(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  const auto esc = V::splat(kEsc);
  const auto csiLead = V::splat(kCsiLead);
  for (; left >= V::kBytes; p += V::kBytes, left -= V::kBytes) {
    const auto chunk = V::load(p);
    if (V::any(V::either(V::equal(chunk, esc), V::equal(chunk, csiLead)))) return true;
  }
  if (left < 8) {
    for (; left > 0; ++p, --left) {
      const auto byte = static_cast<unsigned char>(*p);
      if (byte == kEsc || byte == kCsiLead) return true;
    }
    return false;
  }
  const auto holdsOne = [](uint64_t word) {
    return wordHasByte(word, kEsc) || wordHasByte(word, kCsiLead);
  };
  // Then the last eight bytes, overlapping bytes already seen when fewer than eight are left.
  if (left > 8 && holdsOne(loadWord64(p))) return true;
  return holdsOne(loadWord64(p + left - 8));
}

template bool mayHoldAnsiEscape<simd::Native>(std::string_view text);
template bool mayHoldAnsiEscape<simd::Portable>(std::string_view text);

void stripAnsiEscapes(std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  IntroducerFinder introducers(bytes, size);
  Introducer next = introducers.from(0);
  if (next.pos == kNoMatch) return;

  // Sequences are removed by moving the kept bytes down in place: `kept` is where the next kept
  // byte goes, `keptFrom` the first byte not yet moved.
  char* data = text.data();
  size_t kept = 0, keptFrom = 0;
  while (next.pos != kNoMatch) {
    const size_t end = sequenceEnd(bytes, size, next.pos + next.length);
    if (end == kNoMatch) {
      next = introducers.from(next.pos + 1);
      continue;
    }
    if (kept != keptFrom) std::memmove(data + kept, data + keptFrom, next.pos - keptFrom);
    kept += next.pos - keptFrom;
    keptFrom = end;
    next = introducers.from(end);
  }
  if (keptFrom == 0) return;
  std::memmove(data + kept, data + keptFrom, size - keptFrom);
  text.resize(kept + size - keptFrom);
}

}  // namespace tv::masking
