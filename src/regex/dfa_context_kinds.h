#pragma once
// The classes of the character before a position (Context) and after it (Lookahead), and how
// many there are: the DFAs keep an initial state per Context and close a state once per
// Lookahead. Apart from dfa_context.h, which tells them from text, so that span_dfa.h (which
// program.h includes) can size its tables by them.

#include <cstddef>
#include <cstdint>

namespace tv::regex {

enum Context : uint8_t { AtTextStart = 0, AfterWord = 1, AfterNewline = 2, AfterOther = 3 };
enum Lookahead : uint8_t { BeforeWord = 0, BeforeNewline = 1, BeforeOther = 2, BeforeEnd = 3 };

inline constexpr size_t kContextCount = AfterOther + 1;
inline constexpr size_t kLookaheadCount = BeforeEnd + 1;

// The bit of `after` in a byte of per-Lookahead flags (a DFA state's "a match ends here, before
// a character of that class").
inline constexpr uint8_t lookaheadBit(Lookahead after) {
  return static_cast<uint8_t>(1u << after);
}

}  // namespace tv::regex
