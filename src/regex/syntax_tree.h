#pragma once
// The parsed form of a pattern. Flags are already applied: case-insensitive literals became
// classes, "^"/"$" became text or line assertions, "." became a class, U swapped greediness.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "regex/char_class.h"

namespace tv::regex {

enum class Assertion : uint8_t {
  kBeginText,  // \A, or ^ without (?m)
  kEndText,    // \z, or $ without (?m)
  kBeginLine,  // ^ with (?m): text start or after a line feed
  kEndLine,    // $ with (?m): text end or before a line feed
  kWordBoundary,
  kNotWordBoundary,
};

enum class NodeKind : uint8_t {
  kEmpty,
  kLiteral,  // one code point, matched exactly
  kClass,
  kAssertion,
  kCapture,  // a numbered (and maybe named) group around children[0]
  kConcat,
  kAlternate,
  kRepeat,  // children[0] repeated min..max times
};

inline constexpr uint32_t kUnbounded = UINT32_MAX;

struct Node {
  NodeKind kind = NodeKind::kEmpty;
  char32_t codePoint = 0;  // kLiteral
  CharClass charClass;     // kClass
  Assertion assertion = Assertion::kBeginText;
  uint32_t captureIndex = 0;  // kCapture
  std::string captureName;    // kCapture, empty when unnamed
  uint32_t min = 0;           // kRepeat
  uint32_t max = 0;           // kRepeat, kUnbounded for no upper bound
  bool greedy = true;         // kRepeat
  std::vector<std::unique_ptr<Node>> children;
};

using NodePtr = std::unique_ptr<Node>;

NodePtr makeEmpty();
NodePtr makeLiteral(char32_t codePoint);
NodePtr makeClass(CharClass charClass);
NodePtr makeAssertion(Assertion assertion);
NodePtr makeCapture(uint32_t index, std::string name, NodePtr child);
// Concat and Alternate of one child return that child; of none, an empty node.
NodePtr makeConcat(std::vector<NodePtr> children);
NodePtr makeAlternate(std::vector<NodePtr> children);
NodePtr makeRepeat(NodePtr child, uint32_t min, uint32_t max, bool greedy);

}  // namespace tv::regex
