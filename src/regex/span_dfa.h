#pragma once
// Deterministic automata that find the leftmost-first match at one table lookup per
// character, without an engine. Most searched texts do not match: the forward automaton
// rejects them, or finds where the match ends. Its states keep the NFA threads in priority
// order and drop those behind a thread that matched, as the Pike VM does. The backward
// automaton, built from the reversed program, reads back from that end and finds where the
// match begins: the lowest position from which some match reaches that end, since no match
// begins further left. ASCII bytes are columns of their own; other characters are read through
// the alphabet (dfa_alphabet.h), and the DFAs give up at them only when the pattern tells apart
// too many kinds of them. Both are built on a pattern's first search (Program::spanDfas), and
// not at all when the pattern needs too many states.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "regex/dfa_alphabet.h"
#include "regex/dfa_context_kinds.h"
#include "regex/literal_window.h"
#include "regex/regex.h"
#include "regex/start_set.h"

namespace tv::regex {

struct Program;

class SpanDfa {
 public:
  enum class Kind { FindEnd, FindStart };
  enum class Answer { NoMatch, Match, Unknown };

  // FindEnd takes the program, FindStart the reversed program (see compiler.h).
  static std::optional<SpanDfa> build(const Program& program, Kind kind);

  // The table holds pointers into itself: moved, never copied.
  SpanDfa(SpanDfa&&) noexcept = default;
  SpanDfa& operator=(SpanDfa&&) noexcept = default;
  SpanDfa(const SpanDfa&) = delete;
  SpanDfa& operator=(const SpanDfa&) = delete;

  struct Found {
    Answer answer;
    size_t position;    // with Match
    size_t readTo = 0;  // reading forwards, with Match: where the scan stopped
  };
  // FindEnd: whether a match begins at or after `from`; stops where the first one ends.
  Answer hasMatch(std::string_view text, size_t from) const;
  // FindEnd: where the leftmost-first match at or after `from` ends.
  Found matchEnd(std::string_view text, size_t from) const;
  // FindStart: the lowest position in [from, end] where a match that ends at `end` begins.
  Found matchStart(std::string_view text, size_t from, size_t end) const;

  size_t stateCount() const { return matchesBefore_.size(); }

 private:
  SpanDfa() = default;

  // A row holds, per group of columns of the alphabet that the program treats alike, the
  // address of the next state's row: a step is one load on the chain from one byte to the
  // next (the group of a byte does not depend on the state). Rows from `flagged_` on
  // mean more than a state: a copy of a state's row is reached when a match ends before the
  // byte just read, and two rows stand for the end of the search, with and without a match
  // ending before that byte.
  using Row = const uintptr_t*;

  static constexpr size_t kTwoChainLength = 48;  // shorter texts are read in one chain

  size_t stateOf(Row row) const;
  bool isStart(Row row) const;
  template <bool kStopAtMatch>
  Found scanForward(std::string_view text, size_t from) const;
  template <bool kStopAtMatch>
  Found scanTwoChains(std::string_view text, size_t from) const;
  size_t nextCandidate(std::string_view text, size_t pos, LiteralWindow::Cursor& cursor) const;
  template <bool kStopAtMatch>
  Found scanFromCandidates(std::string_view text, size_t from) const;
  // scanFromCandidates reads every byte after this many jumps of fewer bytes than this on
  // average.
  static constexpr size_t kDenseJumps = 4;
  static constexpr size_t kDenseGap = 16;
  struct Rows;  // the table as scanRows reads it (dfa_scan.h)
  template <bool Forward, bool kStopAtMatch>
  Found scan(std::string_view text, size_t from, size_t end, Row row) const;

  DfaAlphabet alphabet_;
  std::vector<uint8_t> groupOf_;  // column of the alphabet -> its place in a row
  size_t rowWidth_ = 0;           // the number of groups
  std::vector<uintptr_t> table_;
  std::vector<uint32_t> copyOf_;        // per flagged row from `flagged_`: the state it copies
  std::vector<uint8_t> matchesBefore_;  // per state, lookaheadBit: a match ends here
  Row initial_[kContextCount] = {};     // by the context before the first byte read
  Row startsEnd_ = nullptr;             // the rows before it are the initial states'
  Row flagged_ = nullptr;
  Row stopped_ = nullptr;         // no thread is left
  Row stoppedAtMatch_ = nullptr;  // no thread is left, and a match ends before the byte
  // FindEnd: where a match can begin, when few bytes can or a literal tells (see
  // scanFromCandidates).
  StartSet starts_;
  LiteralWindow window_;
  friend class SpanDfaBuilder;
};

struct SpanSearch {
  SpanDfa::Answer answer;
  Match match;        // with Match
  size_t readTo = 0;  // with Match: how far the search read the text (at least match.end)
};

// Both span DFAs of a program (Program::spanDfas).
struct SpanDfas {
  SpanDfa end;             // FindEnd, of the program
  SpanDfa start;           // FindStart, of its reversed program
  size_t fixedCharacters;  // the prefilter's: the characters every match holds, if fixed

  // Both, or nullopt when either needs too many states.
  static std::optional<SpanDfas> build(const Program& program);

  // The leftmost-first match at or after `from`, or Unknown when the DFAs gave up.
  SpanSearch find(std::string_view text, size_t from) const;
};

}  // namespace tv::regex
