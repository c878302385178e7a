#include "regex/compiler.h"

#include <unordered_map>
#include <vector>

namespace tv::regex {

namespace {

// An unfinished piece of program: its entry and the exits still to be connected.
struct Fragment {
  uint32_t start = 0;
  std::vector<uint32_t> holes;  // instruction index * 2, + 1 for the `arg` slot of a split
};

uint32_t outHole(uint32_t index) {
  return index * 2;
}
uint32_t argHole(uint32_t index) {
  return index * 2 + 1;
}

ClassMatcher makeMatcher(const CharClass& set) {
  ClassMatcher matcher;
  matcher.matchesInvalid = set.includesInvalid();
  for (const CodePointRange& range : set.ranges()) {
    for (char32_t c = range.first; c <= range.last && c < 0x80; ++c) {
      matcher.ascii[c >> 6] |= uint64_t{1} << (c & 63);
    }
    if (range.last >= 0x80) {
      matcher.ranges.push_back({std::max<char32_t>(range.first, 0x80), range.last});
    }
  }
  return matcher;
}

Assertion reversedAssertion(Assertion assertion) {
  switch (assertion) {
    case Assertion::kBeginText:
      return Assertion::kEndText;
    case Assertion::kEndText:
      return Assertion::kBeginText;
    case Assertion::kBeginLine:
      return Assertion::kEndLine;
    case Assertion::kEndLine:
      return Assertion::kBeginLine;
    default:
      return assertion;  // word boundaries look both ways
  }
}

// Whether every match begins at the text start (for kReverse: ends at the text end).
bool anchoredAtStart(const Node& node, Direction direction) {
  switch (node.kind) {
    case NodeKind::kAssertion:
      return node.assertion ==
             (direction == Direction::kForward ? Assertion::kBeginText : Assertion::kEndText);
    case NodeKind::kConcat:
      return anchoredAtStart(
          direction == Direction::kForward ? *node.children.front() : *node.children.back(),
          direction);
    case NodeKind::kCapture:
      return anchoredAtStart(*node.children[0], direction);
    case NodeKind::kRepeat:
      return node.min >= 1 && anchoredAtStart(*node.children[0], direction);
    case NodeKind::kAlternate:
      for (const NodePtr& child : node.children) {
        if (!anchoredAtStart(*child, direction)) return false;
      }
      return true;
    default:
      return false;
  }
}

class Compiler {
 public:
  Compiler(Program& program, Direction direction) : program_(program), direction_(direction) {}

  bool run(const Node& root) {
    Fragment body = compile(root);
    const uint32_t match = emit(Op::kMatch);
    if (tooBig_) return false;
    patch(body.holes, match);
    program_.start = body.start;
    skipJumps();
    return true;
  }

 private:
  uint32_t emit(Op op, uint32_t arg = 0, Assertion assertion = Assertion::kBeginText) {
    const auto index = static_cast<uint32_t>(program_.insts.size());
    program_.insts.push_back({op, assertion, 0, arg});
    if (program_.insts.size() * sizeof(Inst) + classBytes_ > kMaxProgramBytes) tooBig_ = true;
    return index;
  }

  void patch(const std::vector<uint32_t>& holes, uint32_t target) {
    for (uint32_t hole : holes) {
      Inst& inst = program_.insts[hole / 2];
      (hole & 1 ? inst.arg : inst.out) = target;
    }
  }

  static void append(std::vector<uint32_t>& to, const std::vector<uint32_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
  }

  Fragment single(uint32_t index) { return {index, {outHole(index)}}; }

  Fragment compile(const Node& node) {
    if (tooBig_) return {};
    switch (node.kind) {
      case NodeKind::kEmpty:
        return single(emit(Op::kJump));
      case NodeKind::kLiteral:
        return single(emit(Op::kChar, node.codePoint));
      case NodeKind::kClass:
        return compileClass(node);
      case NodeKind::kAssertion:
        return single(emit(Op::kAssert, 0,
                           direction_ == Direction::kForward ? node.assertion
                                                             : reversedAssertion(node.assertion)));
      case NodeKind::kCapture:
        return compile(*node.children[0]);
      case NodeKind::kConcat: {
        const size_t count = node.children.size();
        auto child = [&](size_t i) -> const Node& {
          return *node.children[direction_ == Direction::kForward ? i : count - 1 - i];
        };
        Fragment whole = compile(child(0));
        for (size_t i = 1; i < count && !tooBig_; ++i) {
          Fragment next = compile(child(i));
          patch(whole.holes, next.start);
          whole.holes = std::move(next.holes);
        }
        return whole;
      }
      case NodeKind::kAlternate:
        return compileAlternate(node);
      case NodeKind::kRepeat:
        return compileRepeat(node);
    }
    return {};
  }

  Fragment compileClass(const Node& node) {
    char32_t only = 0;
    if (node.charClass.isSingle(only)) return single(emit(Op::kChar, only));
    // Copies of a counted repetition share one class.
    auto [it, added] = classIndex_.try_emplace(&node, 0);
    if (added) {
      it->second = static_cast<uint32_t>(program_.classes.size());
      program_.classes.push_back(makeMatcher(node.charClass));
      classBytes_ +=
          sizeof(ClassMatcher) + program_.classes.back().ranges.size() * sizeof(CodePointRange);
    }
    return single(emit(Op::kClass, it->second));
  }

  Fragment compileAlternate(const Node& node) {
    Fragment whole;
    uint32_t previousSplit = 0;
    for (size_t i = 0; i < node.children.size() && !tooBig_; ++i) {
      const bool last = i + 1 == node.children.size();
      const uint32_t split = last ? 0 : emit(Op::kSplit);
      Fragment branch = compile(*node.children[i]);
      const uint32_t entry = last ? branch.start : split;
      if (!last) program_.insts[split].out = branch.start;
      if (i == 0) {
        whole.start = entry;
      } else {
        program_.insts[previousSplit].arg = entry;
      }
      previousSplit = split;
      append(whole.holes, branch.holes);
    }
    return whole;
  }

  // A split whose preferred branch (taken first) is `body` for greedy repetition, the exit
  // otherwise. Returns the hole of the exit.
  uint32_t setLoopSplit(uint32_t split, uint32_t body, bool greedy) {
    if (greedy) {
      program_.insts[split].out = body;
      return argHole(split);
    }
    program_.insts[split].arg = body;
    return outHole(split);
  }

  Fragment star(const Node& child, bool greedy) {
    const uint32_t split = emit(Op::kSplit);
    Fragment body = compile(child);
    if (tooBig_) return {};
    patch(body.holes, split);
    return {split, {setLoopSplit(split, body.start, greedy)}};
  }

  Fragment plus(const Node& child, bool greedy) {
    Fragment body = compile(child);
    const uint32_t split = emit(Op::kSplit);
    if (tooBig_) return {};
    patch(body.holes, split);
    return {body.start, {setLoopSplit(split, body.start, greedy)}};
  }

  Fragment compileRepeat(const Node& node) {
    const Node& child = *node.children[0];
    const uint32_t min = node.min;
    const uint32_t max = node.max;
    if (max == 0) return single(emit(Op::kJump));
    if (min == 0 && max == kUnbounded) return star(child, node.greedy);
    if (min == 1 && max == kUnbounded) return plus(child, node.greedy);

    // min copies (the last one looping when unbounded), then max-min nested optional copies.
    Fragment whole;
    bool haveWhole = false;
    auto chain = [&](Fragment next) {
      if (haveWhole) {
        patch(whole.holes, next.start);
        whole.holes = std::move(next.holes);
      } else {
        whole = std::move(next);
        haveWhole = true;
      }
    };
    const uint32_t fixedCopies = max == kUnbounded ? min - 1 : min;
    for (uint32_t i = 0; i < fixedCopies && !tooBig_; ++i) chain(compile(child));
    if (max == kUnbounded) {
      chain(plus(child, node.greedy));
      return whole;
    }
    std::vector<uint32_t> exits;
    for (uint32_t i = min; i < max && !tooBig_; ++i) {
      const uint32_t split = emit(Op::kSplit);
      Fragment body = compile(child);
      if (tooBig_) break;
      exits.push_back(setLoopSplit(split, body.start, node.greedy));
      chain({split, std::move(body.holes)});
    }
    append(whole.holes, exits);
    return whole;
  }

  // Points every edge past chains of jumps, so the engines rarely step through one.
  void skipJumps() {
    auto resolve = [&](uint32_t target) {
      for (int steps = 0; steps < 64 && program_.insts[target].op == Op::kJump; ++steps) {
        target = program_.insts[target].out;
      }
      return target;
    };
    for (Inst& inst : program_.insts) {
      if (inst.op == Op::kMatch) continue;
      inst.out = resolve(inst.out);
      if (inst.op == Op::kSplit) inst.arg = resolve(inst.arg);
    }
    program_.start = resolve(program_.start);
  }

  Program& program_;
  Direction direction_;
  std::unordered_map<const Node*, uint32_t> classIndex_;
  size_t classBytes_ = 0;
  bool tooBig_ = false;
};

}  // namespace

Result<Program> compileProgram(const ParsedPattern& parsed, std::string_view pattern,
                               Direction direction) {
  Program program;
  program.pattern = std::string(pattern);
  program.captureCount = parsed.captureCount;
  program.anchoredStart = anchoredAtStart(*parsed.root, direction);
  if (!Compiler(program, direction).run(*parsed.root)) {
    return fail("pattern compiles to a program larger than 10 MiB");
  }
  return program;
}

}  // namespace tv::regex
