#pragma once
// The matches that replaceAll replaces, one after the other, in O(text x program) for the
// whole text: left to right without overlap, each the leftmost-first match from the end of
// the previous one, except that an empty match where the previous match ended is not taken
// (the search moves on by one character). Each match is found by a forward walk from where
// the reach filter says it begins that keeps only the threads that still reach a match, so it
// ends as soon as no thread of higher priority than the one at Match is left.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "regex/reach_filter.h"
#include "regex/regex.h"

namespace tv::regex {

class MatchIterator {
 public:
  // The matches at or after `from` (a character boundary); `lastEnd` is where the previous
  // match ended (npos when there was none).
  MatchIterator(const Program& program, std::string_view text, size_t from = 0,
                size_t lastEnd = std::string_view::npos, ReachLimits limits = {});

  std::optional<Match> next();

 private:
  // The states reached from `state` at `pos` without reading, in priority order, that can
  // still reach Match; added to `list` unless it holds them already.
  struct ThreadList {
    std::vector<uint32_t> states;
    std::vector<uint32_t> seen;  // per state: the generation that added it last
    uint32_t generation = 0;
    void clear() { states.clear(), ++generation; }
  };
  void addThread(ThreadList& list, uint32_t state, size_t pos);
  // The end of the leftmost-first match that begins at `begin` (npos, not expected, when no
  // thread reaches Match).
  size_t matchEnd(size_t begin);

  const Program& program_;
  std::string_view text_;
  ReachFilter reach_;
  size_t pos_;
  size_t lastEnd_;
  ThreadList lists_[2];
  std::vector<uint32_t> stack_;
};

}  // namespace tv::regex
