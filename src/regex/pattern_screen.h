#pragma once
// One pass over a text that tells which patterns of a list can match it at all, so that a text
// is read once for every pattern that needs a byte it does not hold, instead of once per
// pattern. A pattern takes part through the needle byte of its required literal
// (literal_needle.h); a pattern without one is always a candidate. Built once per list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "regex/regex.h"

namespace tv::regex {

class PatternScreen {
 public:
  // Screens the first kMaxPatterns patterns; the screen holds no reference to them.
  static PatternScreen of(std::span<const Regex> patterns);

  static constexpr size_t kMaxPatterns = 64;
  static constexpr size_t kMaxNeedles = 8;  // bytes looked for at once; later ones: candidates

  // Bit i set: pattern i (i < screened()) may match `text`; clear: it cannot.
  uint64_t mayMatch(std::string_view text) const;
  // The same without SIMD, as targets without SSE2 or NEON run it.
  uint64_t mayMatchScalar(std::string_view text) const;

  size_t screened() const { return count_; }

 private:
  template <bool kVector>
  uint64_t screen(std::string_view text) const;

  size_t count_ = 0;
  size_t shortestMinLength_ = 0;  // a shorter text can match no screened pattern
  size_t longestMinLength_ = 0;   // a text this long is long enough for every one
  std::array<size_t, kMaxPatterns> minLength_{};
  std::array<unsigned char, kMaxNeedles> needles_{};
  std::array<uint64_t, kMaxNeedles> patternsOf_{};  // the patterns each needle stands for
  size_t needleCount_ = 0;
  uint64_t always_ = 0;  // candidates whatever bytes the text holds
};

}  // namespace tv::regex
