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
  BeginText,  // \A, or ^ without (?m)
  EndText,    // \z, or $ without (?m)
  BeginLine,  // ^ with (?m): text start or after a line feed
  EndLine,    // $ with (?m): text end or before a line feed
  WordBoundary,
  NotWordBoundary,
};

enum class NodeKind : uint8_t {
  Empty,
  Literal,  // one code point, matched exactly
  Class,
  Assertion,
  Capture,  // a numbered (and maybe named) group around children[0]
  Concat,
  Alternate,
  Repeat,  // children[0] repeated min..max times
};

inline constexpr uint32_t kUnbounded = UINT32_MAX;

struct Node {
  NodeKind kind = NodeKind::Empty;
  char32_t codePoint = 0;  // Literal
  CharClass charClass;     // Class
  Assertion assertion = Assertion::BeginText;
  uint32_t captureIndex = 0;  // Capture
  std::string captureName;    // Capture, empty when unnamed
  uint32_t min = 0;           // Repeat
  uint32_t max = 0;           // Repeat, kUnbounded for no upper bound
  bool greedy = true;         // Repeat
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
