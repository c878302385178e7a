#include "regex/match_iterator.h"

#include <utility>

#include "regex/closure.h"
#include "regex/text_input.h"

namespace tv::regex {

MatchIterator::MatchIterator(const Program& program, std::string_view text, size_t from,
                             size_t lastEnd, ReachLimits limits)
    : program_(program),
      text_(text),
      reach_(program, text, from, limits),
      pos_(from),
      lastEnd_(lastEnd) {
  for (ThreadList& list : lists_) list.seen.assign(program.insts.size(), 0);
}

std::optional<Match> MatchIterator::next() {
  for (;;) {
    const size_t begin = reach_.nextBegin(pos_);
    if (begin == std::string_view::npos) return std::nullopt;
    const size_t end = matchEnd(begin);
    if (end == std::string_view::npos || (begin == end && begin == lastEnd_)) {
      if (begin >= text_.size()) return std::nullopt;
      pos_ = nextCharPosition(text_, begin);
      continue;
    }
    pos_ = lastEnd_ = end;
    return Match{begin, end};
  }
}

void MatchIterator::addThread(ThreadList& list, uint32_t state, size_t pos) {
  stack_.push_back(state);
  followEmptyEdges(
      program_.insts, stack_,
      [&](uint32_t pc) {
        if (list.seen[pc] == list.generation) return false;
        list.seen[pc] = list.generation;
        return true;
      },
      [&](Assertion assertion) { return assertionHolds(assertion, text_, pos); },
      [&](uint32_t pc, const Inst& inst) {
        if (inst.op == Op::Match || reach_.reaches(pos, pc)) list.states.push_back(pc);
      });
}

size_t MatchIterator::matchEnd(size_t begin) {
  ThreadList* current = &lists_[0];
  ThreadList* next = &lists_[1];
  current->clear();
  addThread(*current, program_.start, begin);
  // Every thread left reaches Match: the match is settled when the first one is there.
  for (size_t pos = begin; !current->states.empty();) {
    if (program_.insts[current->states.front()].op == Op::Match) return pos;
    // The states kept read the character at `pos` (the filter says so).
    const size_t after = nextCharPosition(text_, pos);
    next->clear();
    for (uint32_t pc : current->states) {
      const Inst& inst = program_.insts[pc];
      if (inst.op == Op::Match) break;  // the threads behind it can no longer win
      addThread(*next, inst.out, after);
    }
    pos = after;
    std::swap(current, next);
  }
  return std::string_view::npos;  // not reached: the filter said a match begins here
}

}  // namespace tv::regex
