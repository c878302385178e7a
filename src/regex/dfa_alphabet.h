#pragma once
// The characters a DFA over a program tells apart: each ASCII byte is a column of its own, and
// the other code points (and the invalid byte, kInvalidChar) are grouped into columns of
// characters that every instruction of the program, and \b, treat alike. Most patterns tell
// apart a handful of such groups (say, Unicode digits, other word characters, the rest), so
// a DFA reads non-ASCII text too, at one decoding and one lookup per character.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv::regex {

struct Program;

class DfaAlphabet {
 public:
  static constexpr size_t kAsciiColumns = 128;
  static constexpr size_t kMaxOtherColumns = 16;

  // Without columns past ASCII when the program tells apart more than kMaxOtherColumns groups.
  static DfaAlphabet of(const Program& program);

  size_t columns() const { return kAsciiColumns + representatives_.size(); }
  bool coversNonAscii() const { return !representatives_.empty(); }

  // A member of the group of a column from kAsciiColumns on.
  char32_t representative(size_t column) const { return representatives_[column - kAsciiColumns]; }

  // The column of a code point from U+0080 up, or of kInvalidChar (coversNonAscii() only).
  uint32_t columnOf(char32_t c) const;

 private:
  std::vector<char32_t> starts_;    // sorted first code points of runs of one column, from 0x80
  std::vector<uint8_t> runColumn_;  // per run
  std::vector<uint8_t> twoByte_;    // column of U+0080..U+07FF, looked up directly
  uint8_t invalidColumn_ = 0;
  std::vector<char32_t> representatives_;
};

}  // namespace tv::regex
