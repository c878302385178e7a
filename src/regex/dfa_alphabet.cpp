#include "regex/dfa_alphabet.h"

#include <algorithm>
#include <map>

#include "regex/program.h"
#include "unicode/properties.h"

namespace tv::regex {

namespace {

constexpr char32_t kEndOfCodePoints = 0x110000;  // also kInvalidChar
constexpr char32_t kTwoByteEnd = 0x800;

bool testsWords(const Program& program) {
  for (const Inst& inst : program.insts) {
    if (inst.op == Op::kAssert && (inst.assertion == Assertion::kWordBoundary ||
                                   inst.assertion == Assertion::kNotWordBoundary)) {
      return true;
    }
  }
  return false;
}

}  // namespace

DfaAlphabet DfaAlphabet::of(const Program& program) {
  // The sets of non-ASCII characters the program tests: its classes, its literals and, for
  // \b, the word characters. Each set's ranges are sorted and disjoint, so one sorted sweep
  // over where they begin and end gives every run of characters in the same sets.
  std::vector<unicode::RangeList> sets;
  std::vector<CodePointRange> literals;
  for (const Inst& inst : program.insts) {
    if (inst.op == Op::kChar && inst.arg >= 0x80) literals.push_back({inst.arg, inst.arg});
  }
  for (const CodePointRange& literal : literals) sets.push_back({&literal, 1});
  for (const ClassMatcher& matcher : program.classes) {
    if (!matcher.ranges.empty()) sets.push_back(matcher.ranges);
  }
  if (testsWords(program)) sets.push_back(unicode::wordRanges());

  struct Edge {
    char32_t at;
    uint32_t set;  // the set entered, or left with kLeaving
  };
  constexpr uint32_t kLeaving = 1u << 31;
  constexpr uint32_t kNoSet = UINT32_MAX;
  std::vector<Edge> edges = {{0x80, kNoSet}};  // a run begins at U+0080 in any case
  for (uint32_t set = 0; set < sets.size(); ++set) {
    for (const CodePointRange& range : sets[set]) {
      if (range.last < 0x80) continue;
      edges.push_back({std::max<char32_t>(range.first, 0x80), set});
      if (range.last + 1 < kEndOfCodePoints) edges.push_back({range.last + 1, set | kLeaving});
    }
  }
  // Where one range of a set ends and the next begins, the set is left, then entered again.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    if (a.at != b.at) return a.at < b.at;
    return (a.set & kLeaving) > (b.set & kLeaving);
  });

  DfaAlphabet alphabet;
  std::vector<bool> inside(sets.size(), false);
  std::map<std::vector<bool>, uint8_t> columnOfSets;
  for (size_t i = 0; i < edges.size();) {
    const char32_t at = edges[i].at;
    for (; i < edges.size() && edges[i].at == at; ++i) {
      if (edges[i].set != kNoSet) inside[edges[i].set & ~kLeaving] = !(edges[i].set & kLeaving);
    }
    auto [it, added] =
        columnOfSets.try_emplace(inside, static_cast<uint8_t>(alphabet.representatives_.size()));
    if (added) {
      // One column more is kept for the invalid byte.
      if (alphabet.representatives_.size() + 1 == kMaxOtherColumns) return DfaAlphabet{};
      alphabet.representatives_.push_back(at);
    }
    if (!alphabet.runColumn_.empty() && alphabet.runColumn_.back() == it->second) continue;
    alphabet.starts_.push_back(at);
    alphabet.runColumn_.push_back(it->second);
  }
  alphabet.invalidColumn_ = static_cast<uint8_t>(alphabet.representatives_.size());
  alphabet.representatives_.push_back(kInvalidChar);
  alphabet.twoByte_.resize(kTwoByteEnd - 0x80);
  size_t run = 0;
  for (char32_t c = 0x80; c < kTwoByteEnd; ++c) {
    while (run + 1 < alphabet.starts_.size() && alphabet.starts_[run + 1] <= c) ++run;
    alphabet.twoByte_[c - 0x80] = alphabet.runColumn_[run];
  }
  return alphabet;
}

uint32_t DfaAlphabet::columnOf(char32_t c) const {
  uint32_t column;
  if (c < kTwoByteEnd) {
    column = twoByte_[c - 0x80];
  } else if (c == kInvalidChar) {
    column = invalidColumn_;
  } else {
    const auto run = std::upper_bound(starts_.begin(), starts_.end(), c) - starts_.begin() - 1;
    column = runColumn_[run];
  }
  return kAsciiColumns + column;
}

}  // namespace tv::regex
