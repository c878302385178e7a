#include "regex/pattern_screen.h"

#include <algorithm>

#include "base/simd.h"
#include "regex/literal_needle.h"
#include "regex/program.h"

namespace tv::regex {

PatternScreen PatternScreen::of(std::span<const Regex> patterns) {
  PatternScreen screen;
  screen.count_ = std::min(patterns.size(), kMaxPatterns);
  for (size_t i = 0; i < screen.count_; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    const Prefilter& prefilter = patterns[i].program().prefilter;
    screen.minLength_[i] = prefilter.minLength;
    const std::optional<LiteralNeedle> needle = literalNeedle(prefilter);
    size_t slot = 0;
    while (needle && slot < screen.needleCount_ && screen.needles_[slot] != needle->byte) ++slot;
    if (!needle || slot == kMaxNeedles) {
      screen.always_ |= bit;
      continue;
    }
    if (slot == screen.needleCount_) screen.needles_[screen.needleCount_++] = needle->byte;
    screen.patternsOf_[slot] |= bit;
  }
  return screen;
}

namespace {

// Bit k set when needle k occurs in bytes[pos, size), or was already set in `found`.
unsigned findNeedles(const unsigned char* bytes, size_t pos, size_t size,
                     std::span<const unsigned char> needles, unsigned found) {
  const unsigned all = (1u << needles.size()) - 1;
  for (; pos < size && found != all; ++pos) {
    for (size_t k = 0; k < needles.size(); ++k) {
      if (bytes[pos] == needles[k]) found |= 1u << k;
    }
  }
  return found;
}

}  // namespace

template <bool kVector>
uint64_t PatternScreen::screen(std::string_view text) const {
  uint64_t candidates = always_;
  if (needleCount_ > 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::span<const unsigned char> needles(needles_.data(), needleCount_);
    const unsigned all = (1u << needleCount_) - 1;
    unsigned found = 0;
    size_t pos = 0;
#if TV_HAVE_SSE2 || TV_HAVE_NEON
    for (; kVector && text.size() - pos >= 16 && found != all; pos += 16) {
#if TV_HAVE_SSE2
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
      __m128i any = _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(needles[0])));
      for (size_t k = 1; k < needles.size(); ++k) {
        any =
            _mm_or_si128(any, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(needles[k]))));
      }
      if (_mm_movemask_epi8(any) == 0) continue;
#else
      const uint8x16_t chunk = vld1q_u8(bytes + pos);
      uint8x16_t any = vceqq_u8(chunk, vdupq_n_u8(needles[0]));
      for (size_t k = 1; k < needles.size(); ++k) {
        any = vorrq_u8(any, vceqq_u8(chunk, vdupq_n_u8(needles[k])));
      }
      if (vmaxvq_u8(any) == 0) continue;
#endif
      // Rare: some needle is in these 16 bytes; find out which.
      found = findNeedles(bytes, pos, pos + 16, needles, found);
    }
#endif
    found = findNeedles(bytes, pos, text.size(), needles, found);
    for (size_t k = 0; k < needleCount_; ++k) {
      if (found >> k & 1) candidates |= patternsOf_[k];
    }
  }
  for (size_t i = 0; i < count_; ++i) {
    if (text.size() < minLength_[i]) candidates &= ~(uint64_t{1} << i);  // too short to match
  }
  return candidates;
}

uint64_t PatternScreen::mayMatch(std::string_view text) const {
  return screen<true>(text);
}

uint64_t PatternScreen::mayMatchScalar(std::string_view text) const {
  return screen<false>(text);
}

}  // namespace tv::regex
