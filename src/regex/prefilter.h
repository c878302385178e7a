#pragma once
// Cheap tests that run before (and inside) the matching engines: a literal that every match
// contains, and the set of bytes a match can begin with. Most searched texts do not match,
// and these let a search reject them or skip to candidate positions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "regex/required_factors.h"
#include "regex/required_run.h"

namespace tv::regex {

struct Node;
struct Program;

struct Prefilter {
  // UTF-8 bytes that every match contains; when `literalCaseless`, ASCII letters are stored in
  // lower case and compared without regard to ASCII case (other bytes exactly).
  std::string literal;
  bool hasLiteral = false;
  bool literalCaseless = false;
  bool literalIsPrefix = false;        // every match begins with the literal
  bool literalIsWholePattern = false;  // the pattern matches exactly the literal, nothing else
  // The most bytes a match holds before its literal begins, or kNoBound: no match begins
  // further than this before the first occurrence of the literal after it.
  static constexpr size_t kNoBound = SIZE_MAX;
  size_t literalMaxOffset = kNoBound;
  size_t literalMaxCharactersBefore = kNoBound;  // the same in characters
  // The fewest characters, and so bytes, a match holds before its literal.
  size_t literalMinCharactersBefore = 0;
  // Every byte a match can hold before its literal.
  std::array<bool, 256> bytesBeforeLiteral{};

  // Another literal that every match contains, not within `literal`: texts where `literal` is
  // found but not `guard` are rejected too. Stored and compared as `literal` is.
  std::string guard;
  bool hasGuard = false;
  bool guardCaseless = false;

  // Literals of which every match holds one, for the screen of many patterns; without them, a
  // run of bytes every match holds.
  RequiredFactors factors;
  RequiredRun run;

  // Every match takes at least this many bytes.
  size_t minLength = 0;
  // Every match holds exactly this many characters, or kNoBound: a match of ASCII characters
  // begins that many bytes before its end.
  size_t fixedCharacters = kNoBound;

  // The bytes that can begin a match; unused when every byte can or a match can be empty.
  bool useFirstBytes = false;
  int firstByteCount = 0;
  std::array<bool, 256> firstBytes{};
  std::array<unsigned char, 2> fewFirstBytes{};  // the members when firstByteCount <= 2

  // Start of the first occurrence of the literal at or after `from`, or npos.
  size_t findLiteral(std::string_view text, size_t from) const;
  // The same for `guard`.
  size_t findGuard(std::string_view text, size_t from) const;

  // Whether nextStart can skip positions.
  bool narrowsStarts() const { return literalIsPrefix || useFirstBytes; }

  // The first position at or after `pos` where a match may begin, or npos.
  size_t nextStart(std::string_view text, size_t pos) const;
};

Prefilter buildPrefilter(const Node& root, const Program& program);

}  // namespace tv::regex
