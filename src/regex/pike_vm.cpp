#include "regex/pike_vm.h"

#include <utility>
#include <vector>

#include "regex/closure.h"
#include "regex/text_input.h"

namespace tv::regex {

namespace {

// The threads alive at one position, in priority order, each with the start of its match.
// A sparse set: membership and insertion in O(1), clearing by resetting the size.
struct ThreadList {
  std::vector<uint32_t> slotOf;  // state -> slot (valid only when states[slot] matches)
  std::vector<uint32_t> states;
  std::vector<size_t> starts;
  uint32_t size = 0;

  // Each list is grown on its own: after a failed allocation they may differ in size.
  void prepare(size_t stateCount) {
    if (slotOf.size() < stateCount) slotOf.resize(stateCount);
    if (states.size() < stateCount) states.resize(stateCount);
    if (starts.size() < stateCount) starts.resize(stateCount);
    size = 0;
  }
  bool contains(uint32_t state) const {
    const uint32_t slot = slotOf[state];
    return slot < size && states[slot] == state;
  }
  void insert(uint32_t state, size_t start) {
    slotOf[state] = size;
    states[size] = state;
    starts[size] = start;
    ++size;
  }
};

struct Scratch {
  ThreadList lists[2];
  std::vector<uint32_t> stack;
};

// Reused by every search on this thread; searches do not nest.
thread_local Scratch scratch;

class PikeVm {
 public:
  PikeVm(const Program& program, std::string_view text)
      : insts_(program.insts), program_(program), text_(text), scratch_(scratch) {}

  std::optional<Match> search(size_t from, SearchOptions options) {
    ThreadList* current = &scratch_.lists[0];
    ThreadList* next = &scratch_.lists[1];
    current->prepare(insts_.size());
    next->prepare(insts_.size());
    // Left over only when a failed allocation ended the last search halfway.
    scratch_.stack.clear();
    const Prefilter* prefilter =
        options.usePrefilter && !options.anchored && program_.prefilter.narrowsStarts()
            ? &program_.prefilter
            : nullptr;

    std::optional<Match> found;
    size_t pos = from;
    for (;;) {
      if (!found) {
        const bool mayStartHere =
            (!program_.anchoredStart || pos == 0) && (!options.anchored || pos == from);
        if (current->size == 0) {
          if (!mayStartHere) break;
          if (prefilter) {
            pos = prefilter->nextStart(text_, pos);
            if (pos == std::string_view::npos) break;
          }
        }
        // The new thread has the lowest priority: every thread already alive started earlier.
        if (mayStartHere) addThread(*current, program_.start, pos, pos);
      }
      if (current->size == 0) break;

      const TextChar c = charAt(text_, pos);
      const size_t after = pos + c.length;
      next->size = 0;
      for (uint32_t i = 0; i < current->size; ++i) {
        const Inst& inst = insts_[current->states[i]];
        bool consumes = false;
        switch (inst.op) {
          case Op::Match:
            found = Match{current->starts[i], pos};
            if (options.earliest) return found;
            // Lower-priority threads can no longer win.
            i = current->size;
            continue;
          case Op::Char:
            consumes = c.length != 0 && c.codePoint == inst.arg;
            break;
          case Op::Class:
            consumes = c.length != 0 && program_.classes[inst.arg].matches(c.codePoint);
            break;
          default:
            break;
        }
        if (consumes) addThread(*next, inst.out, current->starts[i], after);
      }
      if (c.length == 0) break;
      pos = after;
      std::swap(current, next);
    }
    return found;
  }

 private:
  // Adds `state` and everything reachable from it without consuming text, depth first in
  // priority order, skipping states the list already holds.
  void addThread(ThreadList& list, uint32_t state, size_t start, size_t pos) {
    std::vector<uint32_t>& stack = scratch_.stack;
    stack.push_back(state);
    followEmptyEdges(
        insts_, stack,
        [&](uint32_t pc) {
          if (list.contains(pc)) return false;
          list.insert(pc, start);
          return true;
        },
        [&](Assertion assertion) { return assertionHolds(assertion, text_, pos); },
        [](uint32_t, const Inst&) {});
  }

  const std::vector<Inst>& insts_;
  const Program& program_;
  std::string_view text_;
  Scratch& scratch_;  // looked up once: each thread_local access costs a call
};

}  // namespace

std::optional<Match> pikeVmSearch(const Program& program, std::string_view text, size_t from,
                                  SearchOptions options) {
  if (from > text.size()) return std::nullopt;
  return PikeVm(program, text).search(from, options);
}

}  // namespace tv::regex
