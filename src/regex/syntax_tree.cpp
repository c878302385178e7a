/*
 * Builds the nodes of a pattern's syntax tree, each factory setting only the fields its kind uses
 * and leaving the others at their defaults. Children are moved in, so a parent owns its whole
 * subtree.
 */
#include "regex/syntax_tree.h"

namespace tv::regex {

namespace {

NodePtr makeNode(NodeKind kind) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  return node;
}

NodePtr makeList(NodeKind kind, std::vector<NodePtr> children) {
  if (children.empty()) return makeEmpty();
  // The lone child comes back unwrapped with its own kind: an alternation of just the literal a is
  // that Literal, so the result need not be of `kind`.
  if (children.size() == 1) return std::move(children[0]);
  NodePtr node = makeNode(kind);
  node->children = std::move(children);
  return node;
}

}  // namespace

NodePtr makeEmpty() {
  return makeNode(NodeKind::Empty);
}

NodePtr makeLiteral(char32_t codePoint) {
  NodePtr node = makeNode(NodeKind::Literal);
  node->codePoint = codePoint;
  return node;
}

NodePtr makeClass(CharClass charClass) {
  NodePtr node = makeNode(NodeKind::Class);
  node->charClass = std::move(charClass);
  return node;
}

NodePtr makeAssertion(Assertion assertion) {
  NodePtr node = makeNode(NodeKind::Assertion);
  node->assertion = assertion;
  return node;
}

NodePtr makeCapture(uint32_t index, std::string name, NodePtr child) {
  NodePtr node = makeNode(NodeKind::Capture);
  node->captureIndex = index;
  node->captureName = std::move(name);
  node->children.push_back(std::move(child));
  return node;
}

NodePtr makeConcat(std::vector<NodePtr> children) {
  return makeList(NodeKind::Concat, std::move(children));
}

NodePtr makeAlternate(std::vector<NodePtr> children) {
  return makeList(NodeKind::Alternate, std::move(children));
}

// The child becomes children[0]; x{2,} is held as min 2 and max kUnbounded.
NodePtr makeRepeat(NodePtr child, uint32_t min, uint32_t max, bool greedy) {
  NodePtr node = makeNode(NodeKind::Repeat);
  node->min = min;
  node->max = max;
  node->greedy = greedy;
  node->children.push_back(std::move(child));
  return node;
}

}  // namespace tv::regex
