#pragma once
// Each thread's lazy DFAs (lazy_dfa.h): a forward and a reverse one for every pattern the
// thread searches with them, kept from search to search so that a text meets the states that
// earlier texts built. A thread finds them by the program's cache slot (dfa_cache_slot.h) in
// an array, at the cost of one load, however many patterns it searches.
//
// The budget. What a thread's lazy DFAs hold together (their states, transition rows and
// scratch, counted by the capacity of the vectors that hold them: see LazyDfa::bytes) stays
// within kLazyDfaThreadBudget. When a state would not fit, the DFAs of the other patterns are
// dropped whole, as a lazy DFA drops its states when its cache is full: each is built again, as
// far as a text needs it, the next time its pattern is searched. If the state still does not
// fit, the searching DFA drops its own states and goes on; when it keeps doing so within one
// search, it gives up and the engines answer (lazy_dfa.h). A pattern is never dropped to make
// room for the next one in a call, so a call that runs many patterns over a text builds their
// states once, as long as together they fit; and many threads hold at most a budget each.
// Everything is freed when the thread ends.

#include <cstddef>
#include <string_view>

#include "regex/span_dfa.h"

namespace tv::regex {

struct Program;

// 16 MiB: room for the states that the texts of log entries need of a few hundred patterns
// (a keyword-assignment pattern of a secret scanner takes some 15 KiB on such texts, the two
// DFAs of (?:a{1,30}){1,30}c 6 MiB on a text of megabytes), and a bound on a process with a
// thread per core.
inline constexpr size_t kLazyDfaThreadBudget = size_t{16} << 20;

// The leftmost-first match at or after `from` from this thread's lazy DFAs for a program that
// holds its reversed program (as findSpan for the span DFAs), or Unknown when one gave up.
SpanSearch lazyFindSpan(const Program& program, std::string_view text, size_t from);
SpanDfa::Answer lazyHasMatch(const Program& program, std::string_view text, size_t from);

// What this thread's lazy DFAs hold now.
struct LazyDfaCacheUse {
  size_t bytes;     // as counted against the budget
  size_t patterns;  // with DFAs kept
  size_t states;    // built and kept, in all DFAs
  size_t resets;    // times the DFAs of other patterns were dropped to make room
};
LazyDfaCacheUse lazyDfaCacheUse();

}  // namespace tv::regex
