/*
 * Set algebra on sorted, merged code point ranges, with the invalid byte carried as a separate
 * flag. Additions normalize at once, which negate and intersect rely on to finish in one ordered
 * pass; the difference operations are composed from those.
 */
#include "regex/char_class.h"

#include <algorithm>

#include "unicode/case_folding.h"
#include "unicode/utf8.h"

namespace tv::regex {

CharClass CharClass::ofRange(char32_t first, char32_t last) {
  CharClass set;
  set.addRange(first, last);
  return set;
}

CharClass CharClass::ofRanges(unicode::RangeList ranges) {
  CharClass set;
  set.addRanges(ranges);
  return set;
}

void CharClass::addRange(char32_t first, char32_t last) {
  ranges_.push_back({first, last});
  normalize();
}

void CharClass::addRanges(unicode::RangeList ranges) {
  ranges_.insert(ranges_.end(), ranges.begin(), ranges.end());
  normalize();
}

void CharClass::normalize() {
  unicode::sortAndMergeRanges(ranges_);
}

void CharClass::unite(const CharClass& other) {
  addRanges(other.ranges_);
  includesInvalid_ = includesInvalid_ || other.includesInvalid_;
}

void CharClass::negate() {
  std::vector<CodePointRange> complement;
  // The lowest code point not yet dealt with. For a-z the gaps are 0 to 0x60 and 0x7B to the
  // maximum; a range ending at the maximum leaves no tail.
  char32_t next = 0;
  for (const CodePointRange& range : ranges_) {
    if (range.first > next) complement.push_back({next, range.first - 1});
    next = range.last + 1;
  }
  if (next <= unicode::kMaxCodePoint) complement.push_back({next, unicode::kMaxCodePoint});
  ranges_ = std::move(complement);
  includesInvalid_ = !includesInvalid_;
}

void CharClass::intersect(const CharClass& other) {
  std::vector<CodePointRange> common;
  size_t i = 0, j = 0;
  while (i < ranges_.size() && j < other.ranges_.size()) {
    const CodePointRange& a = ranges_[i];
    const CodePointRange& b = other.ranges_[j];
    const char32_t first = std::max(a.first, b.first);
    const char32_t last = std::min(a.last, b.last);
    if (first <= last) common.push_back({first, last});
    // Drops the range that ends first, since the other may still overlap its successor.
    if (a.last < b.last) {
      ++i;
    } else {
      ++j;
    }
  }
  ranges_ = std::move(common);
  includesInvalid_ = includesInvalid_ && other.includesInvalid_;
}

void CharClass::subtract(const CharClass& other) {
  CharClass complement = other;
  complement.negate();
  intersect(complement);
}

void CharClass::symmetricDifference(const CharClass& other) {
  // Taken before unite changes this set, or the shared members would be lost.
  CharClass both = *this;
  both.intersect(other);
  unite(other);
  subtract(both);
}

void CharClass::foldCase() {
  ranges_ = unicode::addCaseEquivalents(ranges_);
}

bool CharClass::isSingle(char32_t& codePoint) const {
  // A set that also holds the invalid byte matches more than its one code point, so it does not
  // count as single.
  if (includesInvalid_ || ranges_.size() != 1 || ranges_[0].first != ranges_[0].last) return false;
  codePoint = ranges_[0].first;
  return true;
}

}  // namespace tv::regex
