/*
 * Runs a search on the engine asked for and decides what takes over when that engine cannot
 * answer. The DFA entry points try the prebuilt span DFAs first, then the lazy ones if the program
 * carries a reversed program, and otherwise answer Unknown. searchWith returns a definite DFA
 * answer as it is and hands an Unknown one to the Pike VM, as it does when the backtracker's
 * visited set would be too large.
 */
#include "regex/engines.h"

#include "regex/backtracker.h"
#include "regex/lazy_dfa_cache.h"
#include "regex/pike_vm.h"

namespace tv::regex {

SpanSearch dfaFindSpan(const Program& program, std::string_view text, size_t from) {
  if (const SpanDfas* dfas = program.spanDfas()) return dfas->find(text, from);
  if (program.reversed) return lazyFindSpan(program, text, from);
  return {SpanDfa::Answer::Unknown, {}};
}

SpanDfa::Answer dfaHasMatch(const Program& program, std::string_view text, size_t from) {
  if (const SpanDfas* dfas = program.spanDfas()) return dfas->end.hasMatch(text, from);
  if (program.reversed) return lazyHasMatch(program, text, from);
  return SpanDfa::Answer::Unknown;
}

bool backtrackerFits(const Program& program, size_t textLength) {
  // One bit per instruction and position, the end of the text included: 100 instructions over 999
  // bytes need 100,000 bits.
  return program.insts.size() * (textLength + 1) <= kMaxVisitedBits;
}

Engine chooseEngine(const Program& program, size_t textLength) {
  return backtrackerFits(program, textLength) ? Engine::Backtracker : Engine::PikeVm;
}

std::optional<Match> searchWith(Engine engine, const Program& program, std::string_view text,
                                size_t from, SearchOptions options) {
  switch (engine) {
    case Engine::SpanDfa:
      if (!options.anchored && from <= text.size()) {
        const SpanSearch span = dfaFindSpan(program, text, from);
        if (span.answer == SpanDfa::Answer::Match) return span.match;
        if (span.answer == SpanDfa::Answer::NoMatch) return std::nullopt;
      }
      return pikeVmSearch(program, text, from, options);
    case Engine::Backtracker:
      // The bound on `from` is tested first because the subtraction would wrap otherwise.
      if (from <= text.size() && backtrackerFits(program, text.size() - from)) {
        return backtrackSearch(program, text, from, options);
      }
      [[fallthrough]];  // the visited set would be too large
    case Engine::PikeVm:
      return pikeVmSearch(program, text, from, options);
  }
  return std::nullopt;
}

}  // namespace tv::regex
