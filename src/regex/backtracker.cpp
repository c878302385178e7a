#include "regex/backtracker.h"

#include <cstring>
#include <vector>

#include "regex/text_input.h"

namespace tv::regex {

namespace {

struct Job {
  uint32_t state;
  size_t pos;
};

struct Scratch {
  // Position-major: the bits of one position sit together, so that a search dirties only the
  // words up to the furthest position it read, and the next one clears only those.
  std::vector<uint64_t> visited;
  size_t dirtyWords = 0;
  std::vector<Job> jobs;
};

// Reused by every search on this thread; searches do not nest.
thread_local Scratch scratch;

class Backtracker {
 public:
  Backtracker(const Program& program, std::string_view text, size_t from)
      : program_(program),
        text_(text),
        from_(from),
        states_(program.insts.size()),
        furthest_(from),
        scratch_(scratch) {
    const size_t words = (states_ * (text.size() - from + 1) + 63) / 64;
    if (scratch_.visited.size() < words) scratch_.visited.resize(words);
    visited_ = scratch_.visited.data();
    std::memset(visited_, 0, scratch_.dirtyWords * sizeof(uint64_t));
  }

  ~Backtracker() { scratch_.dirtyWords = (states_ * (furthest_ - from_ + 1) + 63) / 64; }

  std::optional<Match> search(SearchOptions options) {
    if (options.anchored) {
      if (program_.anchoredStart && from_ != 0) return std::nullopt;
      if (std::optional<size_t> end = matchFrom(from_)) return Match{from_, *end};
      return std::nullopt;
    }
    const Prefilter* prefilter =
        options.usePrefilter && program_.prefilter.narrowsStarts() ? &program_.prefilter : nullptr;
    for (size_t start = from_;;) {
      if (program_.anchoredStart && start != 0) return std::nullopt;
      if (prefilter) {
        start = prefilter->nextStart(text_, start);
        if (start == std::string_view::npos) return std::nullopt;
      }
      if (std::optional<size_t> end = matchFrom(start)) return Match{start, *end};
      if (start >= text_.size()) return std::nullopt;
      start = nextCharPosition(text_, start);
    }
  }

 private:
  // True when (state, pos) is new; marks it visited.
  bool visit(uint32_t state, size_t pos) {
    const size_t bit = (pos - from_) * states_ + state;
    uint64_t& word = visited_[bit >> 6];
    const uint64_t mask = uint64_t{1} << (bit & 63);
    if (word & mask) return false;
    word |= mask;
    return true;
  }

  // The end of the highest-priority match that begins at `start`. States visited by earlier
  // starts are skipped: they led to no match then and cannot now.
  std::optional<size_t> matchFrom(size_t start) {
    // The job stack lives in a plain array with a local top: vector bookkeeping written back
    // to memory on every push and pop showed up as a large share of each step.
    std::vector<Job>& storage = scratch_.jobs;
    if (storage.size() < 64) storage.resize(64);
    Job* jobs = storage.data();
    size_t top = 0;
    const Inst* insts = program_.insts.data();
    const ClassMatcher* classes = program_.classes.data();
    jobs[top++] = {program_.start, start};
    if (start > furthest_) furthest_ = start;
    while (top > 0) {
      --top;
      uint32_t pc = jobs[top].state;
      size_t pos = jobs[top].pos;
      while (visit(pc, pos)) {
        const Inst& inst = insts[pc];
        switch (inst.op) {
          case Op::Char:
          case Op::Class: {
            const TextChar c = charAt(text_, pos);
            const bool consumes =
                c.length != 0 && (inst.op == Op::Char ? c.codePoint == inst.arg
                                                      : classes[inst.arg].matches(c.codePoint));
            if (!consumes) goto failed;
            pc = inst.out;
            pos += c.length;
            if (pos > furthest_) furthest_ = pos;
            continue;
          }
          case Op::Split:
            if (top == storage.size()) {
              storage.resize(storage.size() * 2);
              jobs = storage.data();
            }
            jobs[top++] = {inst.arg, pos};
            pc = inst.out;
            continue;
          case Op::Jump:
            pc = inst.out;
            continue;
          case Op::Assert:
            if (!assertionHolds(inst.assertion, text_, pos)) goto failed;
            pc = inst.out;
            continue;
          case Op::Match:
            return pos;
        }
      }
    failed:;
    }
    return std::nullopt;
  }

  const Program& program_;
  std::string_view text_;
  size_t from_;
  size_t states_;
  size_t furthest_;   // the furthest position visited
  Scratch& scratch_;  // looked up once: each thread_local access costs a call
  uint64_t* visited_;
};

}  // namespace

std::optional<Match> backtrackSearch(const Program& program, std::string_view text, size_t from,
                                     SearchOptions options) {
  return Backtracker(program, text, from).search(options);
}

}  // namespace tv::regex
