#pragma once
// Where a match can begin, told by a literal that every match holds a bounded number of bytes
// after its start: no match begins more than that many bytes before an occurrence of the
// literal, so a search need only try the positions just before each occurrence. One byte of
// the literal (literal_needle.h) stands for it, 64 bytes of text at a time; a rare one ("-"
// or "@" in most log text) leaves a search almost nothing to read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "regex/prefilter.h"
#include "regex/start_set.h"

namespace tv::regex {

class LiteralWindow {
 public:
  // Unusable when the pattern has no such literal, the literal offers no needle byte, or its
  // place in a match is not bounded closely enough for one block.
  static LiteralWindow of(const Prefilter& prefilter);

  bool usable() const { return usable_; }

  // What one search has learnt of the text: the candidates of the block last read, so that
  // the next call within it costs a few instructions.
  struct Cursor {
    size_t base = SIZE_MAX;  // none read yet
    uint64_t candidates = 0;
    NeedleMasks nextNeedles;  // the needles of the block after it
  };

  // The first position at or after `pos` (a character boundary) from which the needle lies
  // between nearest_ and farthest_ bytes on (farthestAscii_ where the text there is ASCII)
  // and, when `starts` is usable, that holds one of its bytes; or npos. No match begins at a
  // position before it. The answer is a character boundary.
  // Successive calls of one search pass the same cursor, at rising positions.
  size_t next(std::string_view text, size_t pos, const StartSet& starts, Cursor& cursor) const;
  // The same without SIMD, as targets without SSE2 or NEON run it.
  size_t nextScalar(std::string_view text, size_t pos, const StartSet& starts,
                    Cursor& cursor) const;

 private:
  template <bool kVector>
  size_t find(std::string_view text, size_t pos, const StartSet& starts, Cursor& cursor) const;
  uint64_t windowOf(uint64_t needles, uint64_t nextNeedles, size_t farthest) const;

  bool usable_ = false;
  unsigned char needle_ = 0;
  size_t nearest_ = 0;        // the needle's place in the literal plus the fewest bytes before it
  size_t farthest_ = 0;       // its place plus the most bytes a match holds before the literal
  size_t farthestAscii_ = 0;  // the same in characters: the bound over ASCII text
};

}  // namespace tv::regex
