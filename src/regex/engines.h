#pragma once
// The matching engines behind Regex, callable by name so that tests can compare them.
// All of them return the leftmost-first match at or after `from` (or, with `earliest`, any
// match, found as soon as possible), and give identical results.

#include <cstddef>
#include <optional>
#include <string_view>

#include "regex/program.h"
#include "regex/regex.h"

namespace tv::regex {

enum class Engine {
  PikeVm,       // NFA simulation; any text length
  Backtracker,  // depth-first with a visited set; the Pike VM runs when it does not fit
  SpanDfa,      // the DFAs (dfaFindSpan below); the Pike VM runs where they give up
};

struct SearchOptions {
  bool earliest = false;     // stop at the first match found (only its existence counts)
  bool usePrefilter = true;  // skip to the positions where a match can begin
  bool anchored = false;     // only a match that begins exactly at `from`
};

std::optional<Match> searchWith(Engine engine, const Program& program, std::string_view text,
                                size_t from, SearchOptions options);

// The span DFAs' answer (span_dfa.h), or where the pattern has none, the lazy DFAs'
// (lazy_dfa_cache.h); Unknown when they give up. `from` is at most the text length.
SpanSearch dfaFindSpan(const Program& program, std::string_view text, size_t from);
SpanDfa::Answer dfaHasMatch(const Program& program, std::string_view text, size_t from);

// Whether the backtracker's visited set for this program and text length is small enough.
bool backtrackerFits(const Program& program, size_t textLength);

// The engine Regex uses: the backtracker when it fits, else the Pike VM.
Engine chooseEngine(const Program& program, size_t textLength);

}  // namespace tv::regex
