#pragma once
// A deterministic automaton over ASCII bytes, built once at compile time, that answers
// whether the pattern matches anywhere in the rest of a text. Most searched texts are ASCII
// and do not match; this rejects them at one table lookup per byte. It gives up at the first
// byte above 0x7F (the engines then decide), and is not built when the pattern needs too
// many states.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tv::regex {

struct Program;

class AsciiDfa {
 public:
  enum class Answer { kNoMatch, kMatch, kUnknown };

  // kStopAtMatch answers search(); kReportMatches, built from the reverse program (see
  // compiler.h), answers leftmostStart().
  enum class Mode { kStopAtMatch, kReportMatches };

  static std::optional<AsciiDfa> build(const Program& program, Mode mode = Mode::kStopAtMatch);

  // Whether the pattern matches anywhere in text[from..] (the text before `from` is context).
  Answer search(std::string_view text, size_t from) const;

  // Where the leftmost match at or after `from` begins: one backward pass over the text.
  struct Start {
    Answer answer;
    size_t position;  // with kMatch
  };
  Start leftmostStart(std::string_view text, size_t from) const;

  size_t stateCount() const { return matchesAtEnd_.size(); }

 private:
  // Table entries are the next state's row offset (state * 256), or one of these.
  static constexpr uint32_t kFound = UINT32_MAX;        // a match ends before this byte
  static constexpr uint32_t kNoMatch = UINT32_MAX - 1;  // no match can follow this byte
  static constexpr uint32_t kNotAscii = UINT32_MAX - 2;
  // kReportMatches: set on an entry when a match of the reverse program ends before the byte.
  static constexpr uint32_t kAccept = 1u << 30;

  std::vector<uint32_t> next_;          // state * 256 + byte -> entry
  std::vector<bool> matchesAtEnd_;      // per state: a match ends at the end of the text
  std::vector<bool> dead_;              // per state: no match can follow
  uint32_t initial_[4] = {0, 0, 0, 0};  // state by the context before `from` (ascii_dfa.cpp)
  friend class AsciiDfaBuilder;
};

}  // namespace tv::regex
