#include "regex/compiler.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "regex/closure.h"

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
    case Assertion::BeginText:
      return Assertion::EndText;
    case Assertion::EndText:
      return Assertion::BeginText;
    case Assertion::BeginLine:
      return Assertion::EndLine;
    case Assertion::EndLine:
      return Assertion::BeginLine;
    default:
      return assertion;  // word boundaries look both ways
  }
}

// Whether every match begins at the text start (for Reverse: ends at the text end).
bool anchoredAtStart(const Node& node, Direction direction) {
  switch (node.kind) {
    case NodeKind::Assertion:
      return node.assertion ==
             (direction == Direction::Forward ? Assertion::BeginText : Assertion::EndText);
    case NodeKind::Concat:
      return anchoredAtStart(
          direction == Direction::Forward ? *node.children.front() : *node.children.back(),
          direction);
    case NodeKind::Capture:
      return anchoredAtStart(*node.children[0], direction);
    case NodeKind::Repeat:
      return node.min >= 1 && anchoredAtStart(*node.children[0], direction);
    case NodeKind::Alternate:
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
  Compiler(Program& program, Direction direction, size_t maxBytes)
      : program_(program), direction_(direction), maxBytes_(maxBytes) {}

  bool run(const Node& root) {
    Fragment body = compile(root);
    const uint32_t match = emit(Op::Match);
    if (tooBig_) return false;
    patch(body.holes, match);
    program_.start = body.start;
    skipJumps();
    // The size limit counted the instructions as they are kept: without spare capacity.
    program_.insts.shrink_to_fit();
    return true;
  }

 private:
  uint32_t emit(Op op, uint32_t arg = 0, Assertion assertion = Assertion::BeginText) {
    const auto index = static_cast<uint32_t>(program_.insts.size());
    program_.insts.push_back({op, assertion, 0, arg});
    if (program_.insts.size() * sizeof(Inst) + classBytes_ > maxBytes_) tooBig_ = true;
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
      case NodeKind::Empty:
        return single(emit(Op::Jump));
      case NodeKind::Literal:
        return single(emit(Op::Char, node.codePoint));
      case NodeKind::Class:
        return compileClass(node);
      case NodeKind::Assertion:
        return single(emit(
            Op::Assert, 0,
            direction_ == Direction::Forward ? node.assertion : reversedAssertion(node.assertion)));
      case NodeKind::Capture:
        return compile(*node.children[0]);
      case NodeKind::Concat: {
        const size_t count = node.children.size();
        auto child = [&](size_t i) -> const Node& {
          return *node.children[direction_ == Direction::Forward ? i : count - 1 - i];
        };
        Fragment whole = compile(child(0));
        for (size_t i = 1; i < count && !tooBig_; ++i) {
          Fragment next = compile(child(i));
          patch(whole.holes, next.start);
          whole.holes = std::move(next.holes);
        }
        return whole;
      }
      case NodeKind::Alternate:
        return compileAlternate(node);
      case NodeKind::Repeat:
        return compileRepeat(node);
    }
    return {};
  }

  Fragment compileClass(const Node& node) {
    char32_t only = 0;
    if (node.charClass.isSingle(only)) return single(emit(Op::Char, only));
    // Copies of a counted repetition share one class.
    auto [it, added] = classIndex_.try_emplace(&node, 0);
    if (added) {
      it->second = static_cast<uint32_t>(program_.classes.size());
      program_.classes.push_back(makeMatcher(node.charClass));
      classBytes_ +=
          sizeof(ClassMatcher) + program_.classes.back().ranges.size() * sizeof(CodePointRange);
    }
    return single(emit(Op::Class, it->second));
  }

  Fragment compileAlternate(const Node& node) {
    Fragment whole;
    uint32_t previousSplit = 0;
    for (size_t i = 0; i < node.children.size() && !tooBig_; ++i) {
      const bool last = i + 1 == node.children.size();
      const uint32_t split = last ? 0 : emit(Op::Split);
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

  // One iteration of a repeated part, split by whether it consumed text. Leftmost-first order
  // is the order of a backtracking search, and there an iteration (past the required ones)
  // that matched the empty text ends the loop: it goes on after the loop instead of trying
  // another iteration, with the preference it had among the iteration's paths. An automaton
  // state cannot tell where its iteration began, so the states reachable from the body's
  // start without consuming are copied: the copies stand for "nothing consumed yet", and
  // their consuming instructions lead into the original body. The copy of the body's end is
  // then the empty exit. A body that cannot match the empty text is not copied.
  struct Iteration {
    uint32_t start = 0;
    std::vector<uint32_t> consumed;  // holes reached after consuming text
    std::vector<uint32_t> empty;     // holes reached without consuming
  };

  Iteration iteration(const Node& child, bool endsLoopWhenEmpty) {
    const auto first = static_cast<uint32_t>(program_.insts.size());
    Fragment body = compile(child);
    if (tooBig_) return {};
    // Only the forward program ranks matches; the reverse one only needs the same language.
    if (!endsLoopWhenEmpty || direction_ == Direction::Reverse) {
      return {body.start, std::move(body.holes), {}};
    }
    const uint32_t end = emit(Op::Jump);
    if (tooBig_) return {};
    patch(body.holes, end);
    const std::vector<uint32_t> region = reachableWithoutConsuming(body.start, first, end);
    if (std::find(region.begin(), region.end(), end) == region.end()) {
      program_.insts.pop_back();  // the end marker; the holes are patched again later
      return {body.start, std::move(body.holes), {}};
    }
    // The body's instructions are first..end: copies are found by the offset from first.
    std::vector<uint32_t> copyOf(end - first + 1, 0);
    for (uint32_t pc : region) {
      const Inst original = program_.insts[pc];
      const uint32_t copy = emit(original.op, original.arg, original.assertion);
      program_.insts[copy].out = original.out;
      copyOf[pc - first] = copy;
    }
    if (tooBig_) return {};
    for (uint32_t pc : region) {
      Inst& copy = program_.insts[copyOf[pc - first]];
      if (copy.op == Op::Char || copy.op == Op::Class || pc == end) continue;
      copy.out = copyOf[copy.out - first];
      if (copy.op == Op::Split) copy.arg = copyOf[copy.arg - first];
    }
    return {copyOf[body.start - first], {outHole(end)}, {outHole(copyOf[end - first])}};
  }

  // The states of the piece first..end reachable from `start` by edges that consume nothing
  // (assertions taken as holding), consuming states and `end` included; the walk does not go
  // past them.
  std::vector<uint32_t> reachableWithoutConsuming(uint32_t start, uint32_t first, uint32_t end) {
    std::vector<uint32_t> region;
    std::vector<bool> seen(end - first + 1, false);
    std::vector<uint32_t> stack{start};
    followEmptyEdges(
        program_.insts, stack,
        [&](uint32_t pc) {
          if (seen[pc - first]) return false;
          seen[pc - first] = true;
          region.push_back(pc);
          return pc != end;
        },
        [](Assertion) { return true; }, [](uint32_t, const Inst&) {});
    return region;
  }

  // The repeated part's entry: a split whose exit and empty iterations leave the loop, and
  // whose iterations that consumed come back to it.
  Fragment star(const Node& child, bool greedy) {
    const uint32_t split = emit(Op::Split);
    Iteration body = iteration(child, true);
    if (tooBig_) return {};
    patch(body.consumed, split);
    body.empty.push_back(setLoopSplit(split, body.start, greedy));
    return {split, std::move(body.empty)};
  }

  // As star, entered at the first iteration instead of the split.
  Fragment plus(const Node& child, bool greedy) {
    Iteration body = iteration(child, true);
    const uint32_t split = emit(Op::Split);
    if (tooBig_) return {};
    patch(body.consumed, split);
    body.empty.push_back(setLoopSplit(split, body.start, greedy));
    return {body.start, std::move(body.empty)};
  }

  Fragment compileRepeat(const Node& node) {
    const Node& child = *node.children[0];
    const uint32_t min = node.min;
    const uint32_t max = node.max;
    if (max == 0) return single(emit(Op::Jump));
    if (min == 0 && max == kUnbounded) return star(child, node.greedy);
    if (min == 1 && max == kUnbounded) return plus(child, node.greedy);

    // min copies (the last one looping when unbounded), then max-min nested optional copies.
    // From the min-th iteration on, one that matched the empty text leaves the repetition.
    Fragment whole;
    bool haveWhole = false;
    std::vector<uint32_t> exits;
    auto chain = [&](Fragment next) {
      if (haveWhole) {
        patch(whole.holes, next.start);
        whole.holes = std::move(next.holes);
      } else {
        whole = std::move(next);
        haveWhole = true;
      }
    };
    const uint32_t plainCopies = min > 0 ? min - 1 : 0;
    for (uint32_t i = 0; i < plainCopies && !tooBig_; ++i) chain(compile(child));
    if (max == kUnbounded) {
      chain(plus(child, node.greedy));
      return whole;
    }
    if (min > 0 && !tooBig_) {
      Iteration last = iteration(child, min < max);
      append(exits, last.empty);
      chain({last.start, std::move(last.consumed)});
    }
    for (uint32_t i = min; i < max && !tooBig_; ++i) {
      const uint32_t split = emit(Op::Split);
      Iteration body = iteration(child, i + 1 < max);
      if (tooBig_) break;
      exits.push_back(setLoopSplit(split, body.start, node.greedy));
      append(exits, body.empty);
      chain({split, std::move(body.consumed)});
    }
    append(whole.holes, exits);
    return whole;
  }

  // Points every edge past chains of jumps, so the engines rarely step through one.
  void skipJumps() {
    auto resolve = [&](uint32_t target) {
      for (int steps = 0; steps < 64 && program_.insts[target].op == Op::Jump; ++steps) {
        target = program_.insts[target].out;
      }
      return target;
    };
    for (Inst& inst : program_.insts) {
      if (inst.op == Op::Match) continue;
      inst.out = resolve(inst.out);
      if (inst.op == Op::Split) inst.arg = resolve(inst.arg);
    }
    program_.start = resolve(program_.start);
  }

  Program& program_;
  Direction direction_;
  size_t maxBytes_;
  std::unordered_map<const Node*, uint32_t> classIndex_;
  size_t classBytes_ = 0;
  bool tooBig_ = false;
};

}  // namespace

Result<Program> compileProgram(const ParsedPattern& parsed, std::string_view pattern,
                               Direction direction, size_t maxBytes) {
  Program program;
  program.pattern = std::string(pattern);
  program.captureCount = parsed.captureCount;
  program.anchoredStart = anchoredAtStart(*parsed.root, direction);
  if (!Compiler(program, direction, maxBytes).run(*parsed.root)) {
    if (maxBytes == kMaxProgramBytes)
      return fail("pattern compiles to a program larger than 10 MiB");
    return fail("pattern compiles to a program larger than " + std::to_string(maxBytes) + " bytes");
  }
  return program;
}

}  // namespace tv::regex
