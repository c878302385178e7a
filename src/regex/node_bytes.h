#pragma once
// The bytes a character or a class can put into a text, for the literal and run analyses. Past
// ASCII every byte is taken: the bytes of a character there (or of an invalid byte) are not
// told apart.

#include <bitset>

#include "regex/char_class.h"

namespace tv::regex {

using ByteSet = std::bitset<256>;

inline void addBytesPastAscii(ByteSet& bytes) {
  for (size_t b = 0x80; b < 0x100; ++b) bytes.set(b);
}

inline ByteSet literalBytes(char32_t codePoint) {
  ByteSet bytes;
  if (codePoint < 0x80) {
    bytes.set(codePoint);
  } else {
    addBytesPastAscii(bytes);
  }
  return bytes;
}

inline ByteSet classBytes(const CharClass& set) {
  ByteSet bytes;
  bool pastAscii = set.includesInvalid();
  for (const CodePointRange& range : set.ranges()) {
    for (char32_t c = range.first; c <= range.last && c < 0x80; ++c) bytes.set(c);
    pastAscii = pastAscii || range.last >= 0x80;
  }
  if (pastAscii) addBytesPastAscii(bytes);
  return bytes;
}

}  // namespace tv::regex
