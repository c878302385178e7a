#pragma once
// A set of characters as sorted, merged code point ranges, plus one extra member: the
// "invalid byte" pseudo-character. A byte of the text that does not start a valid UTF-8
// sequence is read as one such character; only sets that were negated (the dot, [^...], \D,
// \W, \S, \P{..}) contain it, so it never matches a literal or a positive class.

#include <vector>

#include "unicode/properties.h"

namespace tv::regex {

using unicode::CodePointRange;

class CharClass {
 public:
  CharClass() = default;
  static CharClass ofRange(char32_t first, char32_t last);
  static CharClass ofRanges(unicode::RangeList ranges);

  void addRange(char32_t first, char32_t last);
  void addRanges(unicode::RangeList ranges);

  void unite(const CharClass& other);
  void intersect(const CharClass& other);
  void subtract(const CharClass& other);
  void symmetricDifference(const CharClass& other);
  void negate();
  // Adds the simple case folding equivalents of every member.
  void foldCase();

  const std::vector<CodePointRange>& ranges() const { return ranges_; }
  bool includesInvalid() const { return includesInvalid_; }
  bool empty() const { return ranges_.empty() && !includesInvalid_; }
  // The one code point of a single-member set.
  bool isSingle(char32_t& codePoint) const;

 private:
  void normalize();

  std::vector<CodePointRange> ranges_;
  bool includesInvalid_ = false;
};

}  // namespace tv::regex
