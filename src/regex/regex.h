#pragma once
// A linear-time, leftmost-first, Unicode-aware regular expression: compiled once, immutable,
// and safe to search from many threads at once (scratch space is per search / per thread).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tv::regex {

struct Program;  // the compiled form; see regex/program.h

struct Match {
  size_t begin;
  size_t end;
};

// The largest program a pattern may compile to: its instructions and classes.
inline constexpr size_t kMaxProgramBytes = 10 * 1024 * 1024;

class Regex {
 public:
  // Compiles with the standard options: case-sensitive, ^ and $ only at the text ends,
  // "." not matching a line feed, Unicode classes. Inline flag groups change them.
  // Fails with a message for syntax errors, look-around, back-references, nesting deeper than
  // 250 levels and programs larger than `maxProgramBytes` (at most kMaxProgramBytes; a
  // smaller bound makes a larger pattern fail as soon as its program outgrows it).
  static Result<Regex> compile(std::string_view pattern, size_t maxProgramBytes = kMaxProgramBytes);

  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  Regex(const Regex&);
  Regex& operator=(const Regex&);
  ~Regex();

  const std::string& pattern() const;

  // True when the pattern matches anywhere in `text`; stops at the first match found.
  bool isMatch(std::string_view text) const;

  // The leftmost-first match that starts at or after byte `from` (a character boundary).
  // `text` is the whole text, so anchors and \b see the characters before `from`.
  std::optional<Match> find(std::string_view text, size_t from = 0) const;

  // Replaces every match by the literal `replacement`, left to right without overlap; an empty
  // match directly at the end of the previous match is not taken (the search moves on by one
  // character). Returns false, leaving `out` untouched, when there is no match at all.
  // The search starts at `from` (a character boundary), for a caller that knows no match
  // begins before it; the text before it is kept as it is.
  bool replaceAll(std::string_view text, std::string_view replacement, std::string& out,
                  size_t from = 0) const;

  const Program& program() const { return *program_; }

 private:
  explicit Regex(std::shared_ptr<const Program> program);
  std::shared_ptr<const Program> program_;
};

}  // namespace tv::regex
