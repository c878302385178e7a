#pragma once
// A plain backtracking matcher over the syntax tree, the definition of leftmost-first order
// that the compiled engines are compared with. It tries the alternatives of every choice in
// order and counts the iterations of every repetition; past the required ones, an iteration
// that matched the empty text ends its repetition (the search goes on after it). Exponential
// in the worst case, so it gives up after a number of steps, and it recurses once per step on
// the current path, so it gives up at a depth too.

#include <cstddef>
#include <optional>
#include <string_view>

#include "regex/parser.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "regex/text_input.h"

namespace tv::regex::testing {

class BacktrackReference {
 public:
  BacktrackReference(const Node& root, std::string_view text, size_t maxSteps = 200000,
                     size_t maxDepth = 2000)
      : root_(root), text_(text), stepsLeft_(maxSteps), depthLeft_(maxDepth) {}

  // The leftmost-first match at or after `from`; nullopt also when the steps ran out (see
  // exhausted()).
  std::optional<Match> find(size_t from) {
    for (size_t start = from; start <= text_.size() && !exhausted();
         start = nextCharPosition(text_, start)) {
      size_t end = 0;
      auto done = [&](size_t at) {
        end = at;
        return true;
      };
      if (match(root_, start, Continue(done))) return Match{start, end};
      if (start == text_.size()) break;
    }
    return std::nullopt;
  }

  bool exhausted() const { return stepsLeft_ == 0; }

 private:
  // What is left to match after a node, given where the node ended.
  class Continue {
   public:
    template <typename F>
    explicit Continue(F& f)
        : object_(&f), call_([](void* o, size_t at) { return (*static_cast<F*>(o))(at); }) {}
    bool operator()(size_t at) const { return call_(object_, at); }

   private:
    void* object_;
    bool (*call_)(void*, size_t);
  };

  bool match(const Node& node, size_t pos, const Continue& next) {
    if (depthLeft_ == 0) stepsLeft_ = 0;
    if (stepsLeft_ == 0) return false;
    --stepsLeft_;
    --depthLeft_;
    const bool matched = matchNode(node, pos, next);
    ++depthLeft_;
    return matched;
  }

  bool matchNode(const Node& node, size_t pos, const Continue& next) {
    switch (node.kind) {
      case NodeKind::Empty:
        return next(pos);
      case NodeKind::Literal: {
        const TextChar c = charAt(text_, pos);
        return c.length != 0 && c.codePoint == node.codePoint && next(pos + c.length);
      }
      case NodeKind::Class: {
        const TextChar c = charAt(text_, pos);
        if (c.length == 0) return false;
        const bool member = c.codePoint == kInvalidChar
                                ? node.charClass.includesInvalid()
                                : unicode::inRanges(node.charClass.ranges(), c.codePoint);
        return member && next(pos + c.length);
      }
      case NodeKind::Assertion:
        return assertionHolds(node.assertion, text_, pos) && next(pos);
      case NodeKind::Capture:
        return match(*node.children[0], pos, next);
      case NodeKind::Concat:
        return concat(node, 0, pos, next);
      case NodeKind::Alternate:
        for (const NodePtr& child : node.children) {
          if (match(*child, pos, next)) return true;
        }
        return false;
      case NodeKind::Repeat:
        return repeat(node, 0, pos, std::nullopt, next);
    }
    return false;
  }

  bool concat(const Node& node, size_t index, size_t pos, const Continue& next) {
    if (index == node.children.size()) return next(pos);
    auto rest = [&](size_t at) { return concat(node, index + 1, at, next); };
    return match(*node.children[index], pos, Continue(rest));
  }

  // `done` iterations have matched, the last one beginning at `lastStart`.
  bool repeat(const Node& node, uint32_t done, size_t pos, std::optional<size_t> lastStart,
              const Continue& next) {
    auto another = [&](size_t at) { return repeat(node, done + 1, at, pos, next); };
    const auto iterate = [&] { return match(*node.children[0], pos, Continue(another)); };
    if (done < node.min) return iterate();
    if (lastStart == pos || done == node.max) return next(pos);
    return node.greedy ? iterate() || next(pos) : next(pos) || iterate();
  }

  const Node& root_;
  std::string_view text_;
  size_t stepsLeft_;
  size_t depthLeft_;
};

}  // namespace tv::regex::testing
