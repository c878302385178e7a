#pragma once
// The loop that walks a DFA's rows over a text, written once for the span DFAs (every row
// built, an entry is the next row's address) and the lazy DFAs (rows built as the text needs
// them). Each passes a small view of its table (`Rows`); the loop is instantiated for it and
// inlined, so that a step on an ASCII byte to a plain row stays one load and one compare.
//
// Rows provides: `Row`; `groupOf` and `alphabet` (the program's columns); `entry(row, group)`
// and `plain(entry)` (no match ends before the character, a thread survives it, and the entry
// is built), after which `follow(entry)` is the next row; `settle(row, entry, group,
// bytesRead)` for any other step, which moves `row` and says what the step met;
// `matchesBefore(row, after)`.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "regex/dfa_alphabet.h"
#include "regex/dfa_context.h"
#include "regex/dfa_states.h"
#include "regex/span_dfa.h"

namespace tv::regex {

// The column group of the character a DFA reads next at `pos` (as dfaCharAt) and its length;
// length 0 when the DFA gives up on it (no columns past ASCII, or not a character boundary).
struct DfaChar {
  size_t group;
  size_t length;
};

template <bool Forward>
DfaChar dfaGroupAt(const DfaAlphabet& alphabet, const uint8_t* groupOf, std::string_view text,
                   size_t from, size_t pos) {
  const auto byte = static_cast<unsigned char>(text[Forward ? pos : pos - 1]);
  if (byte < DfaAlphabet::kAsciiColumns) [[likely]]
    return {groupOf[byte], 1};
  if (!alphabet.coversNonAscii()) return {0, 0};
  const TextChar c = dfaCharAt<Forward>(text, from, pos);
  if (c.length == 0) return {0, 0};
  return {groupOf[alphabet.columnOf(c.codePoint)], c.length};
}

// What a step that was not plain met, as bits.
enum DfaStep : uint8_t {
  StepOn = 0,
  MatchBefore = 1,  // a match ends before the character
  StopHere = 2,     // no thread survives it: the scan ends here
  GiveUp = 4,       // the DFA gives up (the lazy DFA's cache thrashes)
};

// Reads text[from, end) forwards, or backwards from `end` down to `from`, from `row`. A match
// position is where a forward match ends (Forward) or begins; the lowest one is kept reading
// backwards, the last one forwards (the surviving threads had a higher priority).
// Inlined into each caller, as the loops it replaced were: out of line, it made a search of a
// short text with a match some 15% slower.
template <bool Forward, bool kStopAtMatch, class Rows>
[[gnu::always_inline]] inline SpanDfa::Found scanRows(Rows rows, std::string_view text, size_t from,
                                                      size_t end, typename Rows::Row row) {
  using Answer = SpanDfa::Answer;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const uint8_t* groupOf = rows.groupOf;
  size_t found = std::string_view::npos;
  size_t pos = Forward ? from : end;
  const size_t last = Forward ? end : from;
  while (pos != last) {
    const unsigned char byte = bytes[Forward ? pos : pos - 1];
    DfaChar c;
    decltype(rows.entry(row, 0)) next;
    if (byte < DfaAlphabet::kAsciiColumns) [[likely]] {
      c = {groupOf[byte], 1};
      next = rows.entry(row, c.group);
      if (rows.plain(next)) [[likely]] {
        row = rows.follow(next);
        pos = Forward ? pos + 1 : pos - 1;
        continue;
      }
    } else {
      c = dfaGroupAt<Forward>(rows.alphabet, groupOf, text, from, pos);
      if (c.length == 0) return {Answer::Unknown, 0};
      next = rows.entry(row, c.group);
    }
    const DfaStep step = rows.settle(row, next, c.group, Forward ? pos - from : end - pos);
    if (step & GiveUp) return {Answer::Unknown, 0};
    if (step & MatchBefore) {
      if (kStopAtMatch) return {Answer::Match, pos};
      found = pos;
    }
    if (step & StopHere) break;
    pos = Forward ? pos + c.length : pos - c.length;
  }
  if (pos == last) {
    // A match at the last position depends on the character after it, in reading order.
    const Lookahead after =
        Forward ? lookaheadAt(text, end) : backwardLookahead(contextBefore(text, from));
    if (rows.matchesBefore(row, after)) found = pos;
  }
  if (found == std::string_view::npos) return {Answer::NoMatch, 0};
  return {Answer::Match, found, pos};
}

}  // namespace tv::regex
