#include "regex/lazy_dfa_cache.h"

#include <memory>
#include <vector>

#include "regex/lazy_dfa.h"
#include "regex/program.h"

namespace tv::regex {

namespace {

// A DFA that holds more than this before its first state (its scratch grows with the
// program) could keep few states within the budget: its pattern is left to the engines.
constexpr size_t kMaxFixedBytes = kLazyDfaThreadBudget / 8;

struct PatternDfas {
  uint64_t programId = 0;            // 0: none
  std::unique_ptr<LazyDfa> forward;  // null: the program is too large
  std::unique_ptr<LazyDfa> reverse;  // made when a match is found
};

class ThreadDfas final : public LazyDfaMemory {
 public:
  ThreadDfas() : LazyDfaMemory(kLazyDfaThreadBudget) {}
  // The DFAs go first: they give their bytes back to this account.
  ~ThreadDfas() override { patterns_.clear(); }

  // The program's DFAs, made if this thread has none yet, and marked as searching; null when
  // the program is too large for them.
  PatternDfas* of(const Program& program) {
    const uint32_t slot = program.cacheSlot.get();
    if (slot >= patterns_.size()) patterns_.resize(slot + 1);
    PatternDfas& dfas = patterns_[slot];
    if (dfas.programId != program.id) {
      // The slot's earlier program is gone: its DFAs refer to it, and are dropped unread.
      dfas = {};
      dfas.forward =
          std::make_unique<LazyDfa>(program, SpanDfa::Kind::FindEnd, LazyDfaLimits{}, this);
      if (dfas.forward->bytes() > kMaxFixedBytes) dfas.forward.reset();
      dfas.programId = program.id;
    }
    searching_ = slot;
    return dfas.forward ? &dfas : nullptr;
  }

  // Null when the reversed program is too large.
  LazyDfa* reverseOf(const Program& program, PatternDfas& dfas) {
    if (!dfas.reverse) {
      dfas.reverse = std::make_unique<LazyDfa>(*program.reversed, SpanDfa::Kind::FindStart,
                                               LazyDfaLimits{}, this);
      if (dfas.reverse->bytes() > kMaxFixedBytes) dfas.reverse.reset();
    }
    return dfas.reverse.get();
  }

  bool reclaimIdle() override {
    bool freed = false;
    for (size_t slot = 0; slot < patterns_.size(); ++slot) {
      if (slot == searching_ || patterns_[slot].programId == 0) continue;
      patterns_[slot] = {};
      freed = true;
    }
    resets_ += freed;
    return freed;
  }

  LazyDfaCacheUse use() const {
    LazyDfaCacheUse use{used(), 0, 0, resets_};
    for (const PatternDfas& dfas : patterns_) {
      if (dfas.programId == 0) continue;
      ++use.patterns;
      if (dfas.forward) use.states += dfas.forward->stateCount();
      if (dfas.reverse) use.states += dfas.reverse->stateCount();
    }
    return use;
  }

 private:
  std::vector<PatternDfas> patterns_;  // by cache slot
  size_t searching_ = SIZE_MAX;
  size_t resets_ = 0;
};

thread_local ThreadDfas threadDfas;

}  // namespace

SpanSearch lazyFindSpan(const Program& program, std::string_view text, size_t from) {
  ThreadDfas& thread = threadDfas;
  PatternDfas* dfas = thread.of(program);
  if (!dfas) return {SpanDfa::Answer::Unknown, {}};
  const SpanDfa::Found end = dfas->forward->matchEnd(text, from);
  if (end.answer != SpanDfa::Answer::Match) return {end.answer, {}};
  LazyDfa* reverse = thread.reverseOf(program, *dfas);
  if (!reverse) return {SpanDfa::Answer::Unknown, {}};
  return spanEndingAt(*reverse, text, from, end);
}

SpanDfa::Answer lazyHasMatch(const Program& program, std::string_view text, size_t from) {
  PatternDfas* dfas = threadDfas.of(program);
  return dfas ? dfas->forward->hasMatch(text, from) : SpanDfa::Answer::Unknown;
}

LazyDfaCacheUse lazyDfaCacheUse() {
  return threadDfas.use();
}

}  // namespace tv::regex
