#include "regex/dfa_alphabet.h"

#include <algorithm>
#include <map>
#include <optional>

#include "regex/program.h"
#include "unicode/properties.h"

namespace tv::regex {

namespace {

constexpr char32_t kEndOfCodePoints = 0x110000;  // also kInvalidChar
constexpr char32_t kTwoByteEnd = 0x800;

bool testsWords(const Program& program) {
  for (const Inst& inst : program.insts) {
    if (inst.op == Op::Assert && (inst.assertion == Assertion::WordBoundary ||
                                  inst.assertion == Assertion::NotWordBoundary)) {
      return true;
    }
  }
  return false;
}

// The sets of non-ASCII characters the program tests: its classes, its literals and, for \b,
// the word characters. The literal ranges live in `literals`, which the spans point into.
struct TestedSets {
  std::vector<CodePointRange> literals;
  std::vector<unicode::RangeList> sets;
};

TestedSets testedSets(const Program& program) {
  TestedSets tested;
  for (const Inst& inst : program.insts) {
    if (inst.op == Op::Char && inst.arg >= 0x80) tested.literals.push_back({inst.arg, inst.arg});
  }
  for (const CodePointRange& literal : tested.literals) tested.sets.push_back({&literal, 1});
  for (const ClassMatcher& matcher : program.classes) {
    if (!matcher.ranges.empty()) tested.sets.push_back(matcher.ranges);
  }
  if (testsWords(program)) tested.sets.push_back(unicode::wordRanges());
  return tested;
}

// Where a set is entered or left, from U+0080 on.
struct Edge {
  char32_t at;
  uint32_t set;  // the set entered, or left with kLeaving
};
constexpr uint32_t kLeaving = 1u << 31;
constexpr uint32_t kNoSet = UINT32_MAX;

// Each set's ranges are sorted and disjoint, so one sorted sweep over where they begin and
// end gives every run of characters in the same sets.
std::vector<Edge> edgesOf(const std::vector<unicode::RangeList>& sets) {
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
  return edges;
}

// Runs of characters of one column, and a member of each column.
struct Runs {
  std::vector<char32_t> starts;
  std::vector<uint8_t> columns;
  std::vector<char32_t> representatives;
};

// nullopt when the sets tell apart more columns than the alphabet holds.
std::optional<Runs> runsOf(const std::vector<Edge>& edges, size_t setCount) {
  Runs runs;
  std::vector<bool> inside(setCount, false);
  std::map<std::vector<bool>, uint8_t> columnOfSets;
  for (size_t i = 0; i < edges.size();) {
    const char32_t at = edges[i].at;
    for (; i < edges.size() && edges[i].at == at; ++i) {
      if (edges[i].set != kNoSet) inside[edges[i].set & ~kLeaving] = !(edges[i].set & kLeaving);
    }
    auto [it, added] =
        columnOfSets.try_emplace(inside, static_cast<uint8_t>(runs.representatives.size()));
    if (added) {
      // One column more is kept for the invalid byte.
      if (runs.representatives.size() + 1 == DfaAlphabet::kMaxOtherColumns) return std::nullopt;
      runs.representatives.push_back(at);
    }
    if (!runs.columns.empty() && runs.columns.back() == it->second) continue;
    runs.starts.push_back(at);
    runs.columns.push_back(it->second);
  }
  return runs;
}

// The column of each of U+0080..U+07FF, for a direct lookup.
std::vector<uint8_t> twoByteColumns(const Runs& runs) {
  std::vector<uint8_t> columns(kTwoByteEnd - 0x80);
  size_t run = 0;
  for (char32_t c = 0x80; c < kTwoByteEnd; ++c) {
    while (run + 1 < runs.starts.size() && runs.starts[run + 1] <= c) ++run;
    columns[c - 0x80] = runs.columns[run];
  }
  return columns;
}

}  // namespace

DfaAlphabet DfaAlphabet::of(const Program& program) {
  const TestedSets tested = testedSets(program);
  std::optional<Runs> runs = runsOf(edgesOf(tested.sets), tested.sets.size());
  if (!runs) return DfaAlphabet{};
  DfaAlphabet alphabet;
  alphabet.twoByte_ = twoByteColumns(*runs);
  alphabet.starts_ = std::move(runs->starts);
  alphabet.runColumn_ = std::move(runs->columns);
  alphabet.invalidColumn_ = static_cast<uint8_t>(runs->representatives.size());
  alphabet.representatives_ = std::move(runs->representatives);
  alphabet.representatives_.push_back(kInvalidChar);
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
