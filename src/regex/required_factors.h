#pragma once
// A set of literals of which every match of a pattern holds at least one ("api_key", "apikey"
// or "secret" for (?i)(?:api_key|apikey|secret)=...), with how far into a match the one it holds
// can begin. The pattern screen (pattern_screen.h) looks for the factors of every pattern at
// once, so that a pattern runs only on texts holding one of its factors, and only from where a
// match can begin. Case-insensitive letters stay case-insensitive; the non-ASCII equivalents
// that Unicode folding adds (U+017F for s, U+212A for k) become factors of their own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv::regex {

struct Node;

// The bytes of a literal; `fold` holds 0x20 at the ASCII letters that match in either case
// (stored in lower case) and 0 elsewhere, so that text byte t equals byte i when
// (t | fold[i]) == bytes[i].
struct Factor {
  std::string bytes;
  std::string fold;

  bool operator==(const Factor&) const = default;
  size_t size() const { return bytes.size(); }
};

struct RequiredFactors {
  static constexpr size_t kNoBound = SIZE_MAX;
  // No factor is longer: longer ones reject hardly more texts and cost more to compare.
  static constexpr size_t kMaxFactorBytes = 16;
  // Every match holds one of them; empty when the pattern offers no such set (a match can be
  // empty, or any literal it needs is one of too many).
  std::vector<Factor> anyOf;
  // The most bytes a match holds before the factor it holds begins, or kNoBound.
  size_t maxBefore = kNoBound;

  bool usable() const { return !anyOf.empty(); }
};

// Linear in the size of the tree: each node is looked at once, and the sets kept while walking
// are capped.
RequiredFactors requiredFactors(const Node& root);

}  // namespace tv::regex
