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
  std::vector<uint64_t> visited;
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
        width_(text.size() - from + 1),
        scratch_(scratch) {
    const size_t words = (program.insts.size() * width_ + 63) / 64;
    if (scratch_.visited.size() < words) scratch_.visited.resize(words);
    visited_ = scratch_.visited.data();
    std::memset(visited_, 0, words * sizeof(uint64_t));
  }

  std::optional<Match> search(SearchOptions options) {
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
    const size_t bit = state * width_ + (pos - from_);
    uint64_t& word = visited_[bit >> 6];
    const uint64_t mask = uint64_t{1} << (bit & 63);
    if (word & mask) return false;
    word |= mask;
    return true;
  }

  // The end of the highest-priority match that begins at `start`. States visited by earlier
  // starts are skipped: they led to no match then and cannot now.
  std::optional<size_t> matchFrom(size_t start) {
    std::vector<Job>& jobs = scratch_.jobs;
    jobs.clear();
    jobs.push_back({program_.start, start});
    while (!jobs.empty()) {
      uint32_t pc = jobs.back().state;
      size_t pos = jobs.back().pos;
      jobs.pop_back();
      while (visit(pc, pos)) {
        const Inst& inst = program_.insts[pc];
        if (inst.op == Op::kChar || inst.op == Op::kClass) {
          const TextChar c = charAt(text_, pos);
          const bool consumes =
              c.length != 0 &&
              (inst.op == Op::kChar ? c.codePoint == inst.arg
                                    : program_.classes[inst.arg].matches(c.codePoint));
          if (!consumes) break;
          pc = inst.out;
          pos += c.length;
          continue;
        }
        if (inst.op == Op::kSplit) {
          jobs.push_back({inst.arg, pos});
          pc = inst.out;
          continue;
        }
        if (inst.op == Op::kJump) {
          pc = inst.out;
          continue;
        }
        if (inst.op == Op::kAssert) {
          if (!assertionHolds(inst.assertion, text_, pos)) break;
          pc = inst.out;
          continue;
        }
        return pos;  // Op::kMatch
      }
    }
    return std::nullopt;
  }

  const Program& program_;
  std::string_view text_;
  size_t from_;
  size_t width_;
  Scratch& scratch_;  // looked up once: each thread_local access costs a call
  uint64_t* visited_;
};

}  // namespace

std::optional<Match> backtrackSearch(const Program& program, std::string_view text, size_t from,
                                     SearchOptions options) {
  return Backtracker(program, text, from).search(options);
}

}  // namespace tv::regex
