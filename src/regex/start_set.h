#pragma once
// The bytes at which a match can begin, as a few byte ranges that a vector scan tests 64
// bytes at a time, so that a search jumps from one such position to the next instead of
// reading every byte in between. Only narrow sets (digits, a few punctuation marks) are kept:
// a set that most text is made of gains nothing from the jumps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "regex/byte_masks.h"

namespace tv::regex {

class StartSet {
 public:
  // From the bytes that can begin a match (Prefilter::firstBytes). A set with non-ASCII lead
  // bytes takes every lead byte, so a candidate is always the start of a character; a set that
  // holds continuation bytes (patterns matching invalid UTF-8), or that is too wide or too
  // scattered, gives an unusable StartSet.
  static StartSet of(const std::array<bool, 256>& firstBytes);

  bool usable() const { return ranges_.count > 0; }

  // The first candidate position at or after `pos`, or npos. Candidates often come in runs
  // (the digits of a number): the byte at `pos` is tested before a vector scan starts.
  // Built for simd::Native and simd::Portable (base/simd.h).
  template <class V = simd::Native>
  inline size_t next(std::string_view text, size_t pos) const {
    if (pos < text.size() && contains(static_cast<unsigned char>(text[pos]))) return pos;
    return scan<V>(text, pos);
  }
  bool contains(unsigned char byte) const { return member_[byte]; }

  // Bit i set: block[i] is a member (64 bytes).
  template <class V = simd::Native>
  inline uint64_t membersIn(const unsigned char* block) const {
    return rangeMask<V>(block, ranges_);
  }

 private:
  template <class V>
  size_t scan(std::string_view text, size_t pos) const;

  ByteRanges ranges_;
  std::array<bool, 256> member_{};
};

}  // namespace tv::regex
