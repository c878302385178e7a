#pragma once
// For a pattern without required literals: a run of bytes every match holds, all from one set
// (sixty-four hex digits for \b[a-f0-9]{64}\b, forty base-64 characters for a key without a
// prefix). Log text seldom holds a long run of such bytes, so a text without one is cleared
// of the pattern by one pass, and a text shorter than the run at once.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tv::regex {

struct Node;

struct RequiredRun {
  static constexpr size_t kNoBound = SIZE_MAX;
  std::array<bool, 256> bytes{};
  size_t length = 0;  // 0: no run worth looking for
  // The most bytes a match holds before the run begins, or kNoBound.
  size_t maxBefore = kNoBound;

  bool usable() const { return length > 0; }
};

// Linear in the size of the tree.
RequiredRun requiredRun(const Node& root);

}  // namespace tv::regex
