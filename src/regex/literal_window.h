#pragma once
// Where a match can begin, told by a literal that every match holds a bounded number of bytes
// after its start: no match begins more than that many bytes before an occurrence of the
// literal, so a search need only try the positions just before each occurrence. One byte of
// the literal (literal_needle.h) stands for it, 64 bytes of text at a time; a rare one ("-"
// or "@" in most log text) leaves a search almost nothing to read.
//
// Where the literal's place is not bounded so closely (the local part of an address before
// its "@"), the bytes a match can hold before the needle may still exclude the needle itself.
// Then a match holds the first needle after its start, and begins within the run of such
// bytes that ends there: the search starts at the run.

#include <array>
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
    size_t base = SIZE_MAX;   // none read yet
    uint64_t candidates = 0;  // runs: the needles of the block
    NeedleMasks nextNeedles;  // the needles of the block after it
    // Runs: the needle last answered for, and where its run begins.
    size_t needle = SIZE_MAX;
    size_t runBegin = 0;
  };

  // The first position at or after `pos` (a character boundary) from which the needle lies
  // between nearest_ and farthest_ bytes on (farthestAscii_ where the text there is ASCII)
  // and, when `starts` is usable, that holds one of its bytes; or npos. With runs: the start
  // of the run before the first needle at or after `pos`, or `pos` within it. No match begins
  // at a position before it. The answer is a character boundary.
  // Successive calls of one search pass the same cursor, at rising positions.
  // Built for simd::Native and simd::Portable (base/simd.h).
  template <class V = simd::Native>
  size_t next(std::string_view text, size_t pos, const StartSet& starts, Cursor& cursor) const;

 private:
  template <class V>
  size_t find(std::string_view text, size_t pos, const StartSet& starts, Cursor& cursor) const;
  template <class V>
  size_t findRun(std::string_view text, size_t pos, Cursor& cursor) const;
  template <class V>
  NeedleMasks needlesAt(std::string_view text, size_t base) const;
  uint64_t windowOf(uint64_t needles, uint64_t nextNeedles, size_t farthest) const;

  bool usable_ = false;
  bool runs_ = false;  // the search starts at runs of runBytes_ before a needle
  unsigned char needle_ = 0;
  std::array<bool, 256> runBytes_{};  // what a match can hold before its needle
  size_t nearest_ = 0;        // the needle's place in the literal plus the fewest bytes before it
  size_t farthest_ = 0;       // its place plus the most bytes a match holds before the literal
  size_t farthestAscii_ = 0;  // the same in characters: the bound over ASCII text
};

}  // namespace tv::regex
