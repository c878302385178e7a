#include "regex/required_factors.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "regex/length_bounds.h"
#include "regex/program.h"
#include "regex/syntax_tree.h"
#include "unicode/utf8.h"

namespace tv::regex {

namespace {

// A class of more members than this is no literal: [0-9] would multiply every set by ten.
constexpr size_t kMaxClassMembers = 8;
// The most strings an exact set (every string a part of a pattern matches) holds.
constexpr size_t kMaxExact = 16;
// The most factors a requirement holds: an alternation of keywords, each with its folded forms.
constexpr size_t kMaxAnyOf = 64;
constexpr size_t kMaxFactorBytes = RequiredFactors::kMaxFactorBytes;

constexpr size_t kNoBound = RequiredFactors::kNoBound;

bool isAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

using FactorSet = std::vector<Factor>;

// What the analysis knows of one node: either every string it matches (`exact`, a few short
// ones), or a set of which its every match holds one (`anyOf`, empty for none) and where.
struct Info {
  bool isExact = false;
  FactorSet exact;
  FactorSet anyOf;
  size_t before = 0;    // anyOf: the most bytes of the node's match before the factor begins
  size_t maxBytes = 0;  // the most bytes a match of the node takes, or kNoBound
};

Info exactly(FactorSet set, size_t maxBytes) {
  Info info;
  info.isExact = true;
  info.exact = std::move(set);
  info.maxBytes = maxBytes;
  return info;
}

Factor ofCodePoint(char32_t c, bool caseless) {
  Factor factor;
  unicode::appendUtf8(factor.bytes, caseless ? (c | 0x20) : c);
  factor.fold.assign(factor.bytes.size(), caseless ? '\x20' : '\0');
  return factor;
}

void addUnique(FactorSet& set, Factor factor) {
  if (std::find(set.begin(), set.end(), factor) == set.end()) set.push_back(std::move(factor));
}

bool holdsEmpty(const FactorSet& set) {
  return std::any_of(set.begin(), set.end(), [](const Factor& f) { return f.bytes.empty(); });
}

// Every a + b, or nothing when that makes too many strings or too long ones.
std::optional<FactorSet> product(const FactorSet& a, const FactorSet& b) {
  if (a.size() * b.size() > kMaxExact) return std::nullopt;
  FactorSet out;
  for (const Factor& x : a) {
    for (const Factor& y : b) {
      if (x.size() + y.size() > kMaxFactorBytes) return std::nullopt;
      addUnique(out, {x.bytes + y.bytes, x.fold + y.fold});
    }
  }
  return out;
}

// The members of a small class, an ASCII letter and its other case taken as one caseless
// factor; nothing for a wide class or one that holds invalid bytes.
std::optional<FactorSet> classMembers(const CharClass& set) {
  if (set.includesInvalid()) return std::nullopt;
  size_t count = 0;
  for (const CodePointRange& range : set.ranges()) {
    count += range.last - range.first + 1;
    if (count > 2 * kMaxClassMembers) return std::nullopt;
  }
  const auto contains = [&set](char32_t c) {
    return std::any_of(set.ranges().begin(), set.ranges().end(),
                       [c](const CodePointRange& r) { return r.first <= c && c <= r.last; });
  };
  FactorSet members;
  for (const CodePointRange& range : set.ranges()) {
    for (char32_t c = range.first; c <= range.last; ++c) {
      const bool paired = isAsciiLetter(c) && contains(c ^ 0x20);
      if (paired && c >= 'a') continue;  // taken with its capital
      members.push_back(ofCodePoint(c, paired));
      if (members.size() > kMaxClassMembers) return std::nullopt;
    }
  }
  return members;
}

// A set as a requirement: every match holds one of its factors. An empty factor requires
// nothing.
struct Requirement {
  const FactorSet* set = nullptr;
  size_t before = 0;
};

Requirement requirementOf(const Info& info) {
  const FactorSet& set = info.isExact ? info.exact : info.anyOf;
  if (set.empty() || holdsEmpty(set)) return {};
  return {&set, info.isExact ? 0 : info.before};
}

// Higher is better: the screen hashes the first four bytes, so the shortest factor up to four
// bytes tells most how often a set is found in text; then fewer factors, then an earlier place.
auto score(const FactorSet& set, size_t before) {
  size_t shortest = kMaxFactorBytes;
  for (const Factor& f : set) shortest = std::min(shortest, f.size());
  return std::make_tuple(std::min<size_t>(shortest, 4), -static_cast<long>(set.size()), shortest,
                         before == kNoBound ? 0 : ~before);
}

// The best requirement offered so far.
struct Best {
  FactorSet set;
  size_t before = kNoBound;

  void offer(const FactorSet& candidate, size_t candidateBefore) {
    if (candidate.empty() || holdsEmpty(candidate)) return;
    if (!set.empty() && score(candidate, candidateBefore) <= score(set, before)) return;
    set = candidate;
    before = candidateBefore;
  }
};

// A set too large for the screen shrinks to its factors' first bytes: a match that holds a
// factor holds its prefix.
std::optional<FactorSet> fitted(FactorSet set) {
  for (size_t keep = 4; set.size() > kMaxAnyOf && keep > 0; --keep) {
    FactorSet cut;
    for (const Factor& f : set) {
      addUnique(cut, {f.bytes.substr(0, keep), f.fold.substr(0, keep)});
    }
    set = std::move(cut);
  }
  if (set.size() > kMaxAnyOf) return std::nullopt;
  return set;
}

Info analyze(const Node& node);

Info analyzeConcat(const Node& node) {
  Info out;
  Best best;
  FactorSet run{Factor{}};
  size_t runBefore = 0;
  bool allExact = true;
  for (const NodePtr& child : node.children) {
    Info part = analyze(*child);
    if (part.isExact) {
      if (std::optional<FactorSet> joined = product(run, part.exact)) {
        run = std::move(*joined);
      } else {
        best.offer(run, runBefore);
        allExact = false;
        run = std::move(part.exact);
        runBefore = out.maxBytes;
      }
      out.maxBytes = addBounded(out.maxBytes, part.maxBytes);
      continue;
    }
    allExact = false;
    best.offer(run, runBefore);
    if (const Requirement inner = requirementOf(part); inner.set) {
      best.offer(*inner.set, addBounded(out.maxBytes, inner.before));
    }
    out.maxBytes = addBounded(out.maxBytes, part.maxBytes);
    run = FactorSet{Factor{}};
    runBefore = out.maxBytes;
  }
  if (allExact) return exactly(std::move(run), out.maxBytes);
  best.offer(run, runBefore);
  out.anyOf = std::move(best.set);
  out.before = best.before;
  return out;
}

Info analyzeAlternate(const Node& node) {
  std::vector<Info> parts;
  parts.reserve(node.children.size());
  size_t maxBytes = 0;
  bool allExact = true;
  for (const NodePtr& child : node.children) {
    parts.push_back(analyze(*child));
    maxBytes = std::max(maxBytes, parts.back().maxBytes);  // kNoBound is the largest
    allExact = allExact && parts.back().isExact;
  }
  if (allExact) {
    FactorSet all;
    for (const Info& part : parts) {
      for (const Factor& f : part.exact) addUnique(all, f);
    }
    if (all.size() <= kMaxExact) return exactly(std::move(all), maxBytes);
  }
  Info out;
  out.maxBytes = maxBytes;
  FactorSet all;
  size_t before = 0;
  for (const Info& part : parts) {
    const Requirement required = requirementOf(part);
    if (!required.set) return out;  // a branch that needs no literal: the union needs none
    for (const Factor& f : *required.set) addUnique(all, f);
    before = std::max(before, required.before);
    if (all.size() > 4 * kMaxAnyOf) {
      std::optional<FactorSet> shrunk = fitted(std::move(all));
      if (!shrunk) return out;
      all = std::move(*shrunk);
    }
  }
  std::optional<FactorSet> shrunk = fitted(std::move(all));
  if (!shrunk) return out;
  out.anyOf = std::move(*shrunk);
  out.before = before;
  return out;
}

Info analyzeRepeat(const Node& node) {
  Info part = analyze(*node.children[0]);
  size_t maxBytes = 0;
  if (node.max != 0 && part.maxBytes != 0) {
    maxBytes =
        node.max == kUnbounded || part.maxBytes == kNoBound || part.maxBytes > kNoBound / node.max
            ? kNoBound
            : part.maxBytes * node.max;
  }
  Info out;
  out.maxBytes = maxBytes;
  if (node.min == 0) {
    if (node.max == 1 && part.isExact) {
      FactorSet optional = std::move(part.exact);
      addUnique(optional, Factor{});
      if (optional.size() <= kMaxExact) return exactly(std::move(optional), maxBytes);
    }
    return out;
  }
  if (!part.isExact) {
    out.anyOf = std::move(part.anyOf);
    out.before = part.before;
    return out;
  }
  // The first `min` repetitions follow each other from the start of the match.
  FactorSet copies = part.exact;
  uint32_t taken = 1;
  for (; taken < node.min; ++taken) {
    std::optional<FactorSet> longer = product(copies, part.exact);
    if (!longer || *longer == copies) break;
    copies = std::move(*longer);
  }
  if (taken == node.min && node.min == node.max) return exactly(std::move(copies), maxBytes);
  out.anyOf = std::move(copies);
  return out;
}

Info analyze(const Node& node) {
  switch (node.kind) {
    case NodeKind::Empty:
    case NodeKind::Assertion:
      return exactly({Factor{}}, 0);
    case NodeKind::Literal:
      return exactly({ofCodePoint(node.codePoint, false)}, utf8Length(node.codePoint));
    case NodeKind::Class: {
      const auto& ranges = node.charClass.ranges();
      const size_t maxBytes = ranges.empty() ? 1 : utf8Length(ranges.back().last);
      if (std::optional<FactorSet> members = classMembers(node.charClass)) {
        return exactly(std::move(*members), maxBytes);
      }
      Info out;
      out.maxBytes = maxBytes;
      return out;
    }
    case NodeKind::Capture:
      return analyze(*node.children[0]);
    case NodeKind::Concat:
      return analyzeConcat(node);
    case NodeKind::Alternate:
      return analyzeAlternate(node);
    case NodeKind::Repeat:
      return analyzeRepeat(node);
  }
  return {};
}

}  // namespace

RequiredFactors requiredFactors(const Node& root) {
  const Info info = analyze(root);
  const Requirement required = requirementOf(info);
  if (!required.set) return {};
  return {*required.set, required.before};
}

}  // namespace tv::regex
