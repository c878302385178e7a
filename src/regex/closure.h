#pragma once
// The walk shared by the engines and the analyses: from the states on `stack`, follow every
// edge that consumes no text, depth first in priority order (a split's `out` before its
// `arg`). `mark(pc)` returns false for a state already seen; `follow(assertion)` decides an
// assertion edge; `visit(pc, inst)` receives each consuming state and Match once.

#include <cstdint>
#include <vector>

#include "regex/program.h"

namespace tv::regex {

template <typename Mark, typename Follow, typename Visit>
void followEmptyEdges(const std::vector<Inst>& insts, std::vector<uint32_t>& stack, Mark mark,
                      Follow follow, Visit visit) {
  while (!stack.empty()) {
    const uint32_t pc = stack.back();
    stack.pop_back();
    if (!mark(pc)) continue;
    const Inst& inst = insts[pc];
    switch (inst.op) {
      case Op::Jump:
        stack.push_back(inst.out);
        break;
      case Op::Split:
        stack.push_back(inst.arg);
        stack.push_back(inst.out);
        break;
      case Op::Assert:
        if (follow(inst.assertion)) stack.push_back(inst.out);
        break;
      default:
        visit(pc, inst);
        break;
    }
  }
}

}  // namespace tv::regex
