#include "regex/pattern_screen.h"

#include <algorithm>
#include <cstdint>

#include "base/byte_words.h"
#include "base/simd.h"
#include "regex/literal_needle.h"
#include "regex/program.h"

namespace tv::regex {

PatternScreen PatternScreen::of(std::span<const Regex> patterns) {
  PatternScreen screen;
  screen.count_ = std::min(patterns.size(), kMaxPatterns);
  screen.shortestMinLength_ = screen.count_ > 0 ? SIZE_MAX : 0;
  for (size_t i = 0; i < screen.count_; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    const Prefilter& prefilter = patterns[i].program().prefilter;
    screen.minLength_[i] = prefilter.minLength;
    screen.shortestMinLength_ = std::min(screen.shortestMinLength_, prefilter.minLength);
    screen.longestMinLength_ = std::max(screen.longestMinLength_, prefilter.minLength);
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

// Bit k set when needle k occurs in `word`.
unsigned needlesInWord(uint64_t word, std::span<const unsigned char> needles) {
  unsigned found = 0;
  for (size_t k = 0; k < needles.size(); ++k) {
    if (wordHasByte(word, needles[k])) found |= 1u << k;
  }
  return found;
}

// Bit k set when needle k occurs in bytes[0, size), eight bytes at a time. The last word is read
// where it ends with the text; a text shorter than eight bytes is gathered into one word from
// overlapping pieces (repeated bytes only find again what was found).
unsigned findNeedles(const unsigned char* bytes, size_t size,
                     std::span<const unsigned char> needles) {
  const auto* text = reinterpret_cast<const char*>(bytes);
  if (size < 8) {
    uint64_t word = 0;
    if (size >= 4) {
      word = loadWord32(text) | loadWord32(text + size - 4) << 32;
    } else if (size > 0) {
      // One to three bytes: the first fills the word but for the two lowest bytes, which hold
      // the middle and the last one.
      word = (kLowBits * bytes[0]) << 16 | uint64_t{bytes[size / 2]} << 8 | bytes[size - 1];
    } else {
      return 0;
    }
    return needlesInWord(word, needles);
  }
  const unsigned all = (1u << needles.size()) - 1;
  unsigned found = 0;
  size_t pos = 0;
  for (; pos + 8 < size && found != all; pos += 8) {
    found |= needlesInWord(loadWord64(text + pos), needles);
  }
  if (found != all) found |= needlesInWord(loadWord64(text + size - 8), needles);
  return found;
}

#if TV_HAVE_SSE2 || TV_HAVE_NEON
#if TV_HAVE_SSE2
using ByteVector = __m128i;
ByteVector load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
ByteVector splat(unsigned char byte) {
  return _mm_set1_epi8(static_cast<char>(byte));
}
ByteVector equal(ByteVector a, ByteVector b) {
  return _mm_cmpeq_epi8(a, b);
}
ByteVector either(ByteVector a, ByteVector b) {
  return _mm_or_si128(a, b);
}
bool anySet(ByteVector v) {
  return _mm_movemask_epi8(v) != 0;
}
ByteVector zero() {
  return _mm_setzero_si128();
}
#else
using ByteVector = uint8x16_t;
ByteVector load(const unsigned char* at) {
  return vld1q_u8(at);
}
ByteVector splat(unsigned char byte) {
  return vdupq_n_u8(byte);
}
ByteVector equal(ByteVector a, ByteVector b) {
  return vceqq_u8(a, b);
}
ByteVector either(ByteVector a, ByteVector b) {
  return vorrq_u8(a, b);
}
bool anySet(ByteVector v) {
  return vmaxvq_u8(v) != 0;
}
ByteVector zero() {
  return vdupq_n_u8(0);
}
#endif

// Whether some byte of the kChunks * 16 bytes at `block` is one of the `count` needles.
template <size_t kChunks>
bool holdsAny(const unsigned char* block, const ByteVector* needles, size_t count) {
  ByteVector chunks[kChunks];
  for (size_t i = 0; i < kChunks; ++i) chunks[i] = load(block + 16 * i);
  ByteVector any = zero();
  for (size_t k = 0; k < count; ++k) {
    for (size_t i = 0; i < kChunks; ++i) any = either(any, equal(chunks[i], needles[k]));
  }
  return anySet(any);
}

// The needles not found yet, as vectors.
struct MissingNeedles {
  ByteVector vectors[PatternScreen::kMaxNeedles];
  unsigned bits[PatternScreen::kMaxNeedles] = {};
  size_t count = 0;

  MissingNeedles(std::span<const unsigned char> needles, unsigned found) {
    for (size_t k = 0; k < needles.size(); ++k) {
      if (found >> k & 1) continue;
      vectors[count] = splat(needles[k]);
      bits[count++] = 1u << k;
    }
  }
};

// Adds to `found` the needles among the kChunks * 16 bytes at `block`.
template <size_t kChunks>
void findIn(const unsigned char* block, std::span<const unsigned char> needles, unsigned& found,
            MissingNeedles& missing) {
  if (!holdsAny<kChunks>(block, missing.vectors, missing.count)) return;
  // Rare: some needle not found before is here; find out which.
  for (size_t m = 0; m < missing.count; ++m) {
    if (holdsAny<kChunks>(block, &missing.vectors[m], 1)) found |= missing.bits[m];
  }
  missing = MissingNeedles(needles, found);
}

// The needles in bytes[0, size), size at least 16. Only the needles not found yet are looked
// for, 64 bytes at a time (16 in shorter texts), so a needle the text holds many times (a dash
// in log text) costs nothing once found. The last block is read where it ends with the text:
// bytes read twice only find again what was found.
unsigned findNeedlesVector(const unsigned char* bytes, size_t size,
                           std::span<const unsigned char> needles) {
  const unsigned all = (1u << needles.size()) - 1;
  unsigned found = 0;
  MissingNeedles missing(needles, found);
  const size_t step = size >= 64 ? 64 : 16;
  for (size_t pos = 0; pos < size && found != all; pos += step) {
    const unsigned char* block = bytes + std::min(pos, size - step);
    if (step == 64) {
      findIn<4>(block, needles, found, missing);
    } else {
      findIn<1>(block, needles, found, missing);
    }
  }
  return found;
}
#endif

template <bool kVector>
unsigned needlesIn(const unsigned char* bytes, size_t size,
                   std::span<const unsigned char> needles) {
#if TV_HAVE_SSE2 || TV_HAVE_NEON
  if (kVector && size >= 16) return findNeedlesVector(bytes, size, needles);
#endif
  return findNeedles(bytes, size, needles);
}

// The patterns of the needles (needle k stands for patternsOf[k]) that occur in
// bytes[0, size).
template <bool kVector>
uint64_t patternsOfNeedlesIn(const unsigned char* bytes, size_t size, const unsigned char* needles,
                             const uint64_t* patternsOf, size_t count) {
  if (count == 0) return 0;
  const unsigned found = needlesIn<kVector>(bytes, size, std::span(needles, count));
  uint64_t patterns = 0;
  for (size_t k = 0; k < count; ++k) {
    if (found >> k & 1) patterns |= patternsOf[k];
  }
  return patterns;
}

}  // namespace

template <bool kVector>
uint64_t PatternScreen::screen(std::string_view text) const {
  if (text.size() < shortestMinLength_) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  // Long enough for every pattern (most texts that get this far): the needles as built.
  if (text.size() >= longestMinLength_) {
    return always_ | patternsOfNeedlesIn<kVector>(bytes, text.size(), needles_.data(),
                                                  patternsOf_.data(), needleCount_);
  }
  // Patterns that need more bytes than the text has are out before any byte is read; so are
  // the needles that stand only for them.
  uint64_t longEnough = 0;
  for (size_t i = 0; i < count_; ++i) {
    if (text.size() >= minLength_[i]) longEnough |= uint64_t{1} << i;
  }
  std::array<unsigned char, kMaxNeedles> needles{};
  std::array<uint64_t, kMaxNeedles> patternsOf{};
  size_t needleCount = 0;
  for (size_t k = 0; k < needleCount_; ++k) {
    if ((patternsOf_[k] & longEnough) == 0) continue;
    needles[needleCount] = needles_[k];
    patternsOf[needleCount++] = patternsOf_[k] & longEnough;
  }
  return (always_ & longEnough) | patternsOfNeedlesIn<kVector>(bytes, text.size(), needles.data(),
                                                               patternsOf.data(), needleCount);
}

uint64_t PatternScreen::mayMatch(std::string_view text) const {
  return screen<true>(text);
}

uint64_t PatternScreen::mayMatchScalar(std::string_view text) const {
  return screen<false>(text);
}

}  // namespace tv::regex
