#pragma once
// The one byte of a pattern's required literal that a scan looks for: the rarest in log text,
// and never an ASCII letter of a caseless literal (it would match in two cases).

#include <cstddef>
#include <optional>

#include "regex/prefilter.h"

namespace tv::regex {

struct LiteralNeedle {
  unsigned char byte;
  size_t index;  // its place in the literal
};

// How rarely a byte occurs in log text, higher for rarer: lower-case letters and spaces are
// most of it, then capitals, digits, and punctuation.
inline int byteRarity(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || c == ' ') return 0;
  if (c >= 'A' && c <= 'Z') return 1;
  if (c >= '0' && c <= '9') return 2;
  return 3;
}

inline std::optional<LiteralNeedle> literalNeedle(const Prefilter& prefilter) {
  if (!prefilter.hasLiteral) return std::nullopt;
  std::optional<LiteralNeedle> best;
  for (size_t i = 0; i < prefilter.literal.size(); ++i) {
    const auto c = static_cast<unsigned char>(prefilter.literal[i]);
    const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    if (prefilter.literalCaseless && letter) continue;
    if (!best || byteRarity(c) > byteRarity(best->byte)) best = LiteralNeedle{c, i};
  }
  return best;
}

}  // namespace tv::regex
