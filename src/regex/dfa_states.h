#pragma once
// The subset construction shared by the DFAs over a program: the span DFAs build all of their
// states at compile time, the lazy DFA builds the states a text needs while it reads it. A DFA
// state is the set of NFA states reached, before following the empty-width edges (those depend
// on the next character), and the context left by the last character read. Finding where a
// leftmost-first match ends, the set keeps the threads in priority order and drops those behind a
// thread that matched, as the Pike VM does; finding where a match begins (reading the reversed
// program backwards), it is a plain sorted set.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "regex/dfa_alphabet.h"
#include "regex/dfa_context.h"
#include "regex/text_input.h"

namespace tv::regex {

struct Program;

struct DfaKey {
  std::vector<uint32_t> states;
  Context context;
  bool matched;  // leftmost-first: a match has ended already, so no new attempt begins
  bool operator<(const DfaKey& other) const {
    if (context != other.context) return context < other.context;
    if (matched != other.matched) return matched < other.matched;
    // Not `states < other.states`: for vectors of integers wider than a byte, libstdc++ 12's
    // three-way comparison (which C++20 derives < from) compares only states.size() bytes on
    // big-endian targets, so keys that differ past their first bytes compare equal there.
    return std::lexicographical_compare(states.begin(), states.end(), other.states.begin(),
                                        other.states.end());
  }
  bool operator==(const DfaKey& other) const = default;
};

// Columns of the alphabet that every instruction, and the assertions, treat alike: a member
// character, what the assertions see of it before and after it, and the columns.
struct ColumnGroup {
  char32_t member;
  Lookahead after;
  Context context;
  std::vector<uint32_t> columns;
};
std::vector<ColumnGroup> groupColumns(const Program& program, const DfaAlphabet& alphabet);

// A program's alphabet and its column groups, as every DFA over the program reads them: built
// once per program, on first use, and shared (Program::columns).
struct DfaColumns {
  explicit DfaColumns(const Program& program);

  DfaAlphabet alphabet;
  std::vector<ColumnGroup> groups;
  std::vector<uint8_t> groupOf;  // column of the alphabet -> its place in a row
};

// Reading backwards, the character at a position plays the part of the one before it.
Context backwardContext(Lookahead next);
Lookahead backwardLookahead(Context before);

// The character a DFA reads next at `pos`: reading forwards, the one that begins there; reading
// backwards, the one that ends there, and length 0 when it would begin before `from` (which
// would mean that `from` is not a character boundary).
template <bool Forward>
TextChar dfaCharAt(std::string_view text, size_t from, size_t pos) {
  if (Forward) return charAt(text, pos);
  const unicode::DecodedChar decoded = unicode::decodeUtf8Before(text, pos);
  if (decoded.length == 0) return {kInvalidChar, 1};
  if (decoded.length > pos - from) return {kInvalidChar, 0};
  return {decoded.codePoint, decoded.length};
}

class DfaStepper {
 public:
  DfaStepper(const Program& program, bool leftmostFirst);

  // The state before the first character read, by the context before it.
  DfaKey initial(Context context) const;

  // Follows empty-width edges from the key's states in priority order; returns whether Match is
  // reached and leaves the consuming states in `consuming`, in priority order.
  bool close(const DfaKey& key, Lookahead after, std::vector<uint32_t>& consuming);

  // The state after reading a character of `group`, from the consuming states that close() left
  // for the group's lookahead and whether it reached Match.
  DfaKey step(const DfaKey& key, const std::vector<uint32_t>& consuming, bool matchedBefore,
              const ColumnGroup& group);

  // About one unit per NFA state visited since construction.
  size_t work() const { return work_; }

  // The bytes of its scratch, by capacity.
  size_t bytes() const {
    return (closed_.capacity() + added_.capacity() + stack_.capacity()) * sizeof(uint32_t);
  }

 private:
  void add(std::vector<uint32_t>& states, uint32_t pc);

  const Program& program_;
  bool leftmostFirst_;
  std::vector<uint32_t> closed_;  // per NFA state: the close() that reached it last
  std::vector<uint32_t> added_;   // per NFA state: the step that added it last
  std::vector<uint32_t> stack_;
  uint32_t closeGeneration_ = 0;
  uint32_t addGeneration_ = 0;
  size_t work_ = 0;
};

}  // namespace tv::regex
