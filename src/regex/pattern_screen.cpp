#include "regex/pattern_screen.h"

#include <algorithm>
#include <map>
#include <utility>

#include "regex/program.h"
#include "unicode/utf8.h"

namespace tv::regex {

namespace {

// Keys are 16 bits: the bit table of one kind of key is 8 KiB, and stays in the first-level
// cache while a text is read.
constexpr unsigned kKeyBits = 16;
constexpr size_t kKeys = size_t{1} << kKeyBits;
// The factors of a key are listed with those of the 15 keys that share its high bits.
constexpr unsigned kListShift = 4;

// Setting bit 5 of every byte folds ASCII letters to lower case. It also merges a few other
// pairs of bytes ("@" and "`", digits and controls), which only makes a key stand for a
// little more text: the factors' own compare is exact.
constexpr uint32_t kFold = 0x20202020u;

// Four bytes in text order, the first in the low byte, on any byte order.
uint32_t wordAt(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The key of each table for the folded word of the bytes at a position.
uint32_t oneByteKey(uint32_t word) {
  return word & 0xFF;
}
uint32_t twoByteKey(uint32_t word) {
  return word & 0xFFFF;
}
uint32_t fourByteKey(uint32_t word) {
  return (word * 0x9E3779B1u) >> (32 - kKeyBits);  // Fibonacci hashing: the high bits mix all
}

bool occursAt(const Factor& factor, const unsigned char* at) {
  for (size_t i = 0; i < factor.size(); ++i) {
    if (static_cast<unsigned char>(at[i] | static_cast<unsigned char>(factor.fold[i])) !=
        static_cast<unsigned char>(factor.bytes[i])) {
      return false;
    }
  }
  return true;
}

// The first position a match can begin at when the factor it holds begins at `at`: at most
// `before` bytes earlier, moved back to the start of its character.
size_t startBefore(std::string_view text, size_t at, size_t before) {
  if (before == RequiredFactors::kNoBound || before >= at) return 0;
  size_t start = at - before;
  while (start > 0 && unicode::isContinuationByte(static_cast<unsigned char>(text[start]))) {
    --start;
  }
  return start;
}

}  // namespace

PatternScreen PatternScreen::of(std::span<const Regex> patterns) {
  PatternScreen screen;
  screen.maxBefore_.assign(patterns.size(), 0);
  screen.withFactorsFrom_.assign(patterns.size() + 1, 0);
  std::map<std::pair<std::string, std::string>, uint32_t> known;
  for (size_t i = 0; i < patterns.size(); ++i) {
    const auto pattern = static_cast<uint32_t>(i);
    const RequiredFactors& required = patterns[i].program().prefilter.factors;
    if (!required.usable()) {
      screen.always_.push_back(pattern);
      continue;
    }
    screen.maxBefore_[i] = required.maxBefore;
    for (const Factor& factor : required.anyOf) {
      auto [place, added] = known.try_emplace({factor.bytes, factor.fold},
                                              static_cast<uint32_t>(screen.factors_.size()));
      if (added) screen.factors_.push_back({factor, {}});
      std::vector<uint32_t>& of = screen.factors_[place->second].patterns;
      if (of.empty() || of.back() != pattern) of.push_back(pattern);
    }
  }
  for (size_t i = patterns.size(); i-- > 0;) {
    const bool hasFactors = patterns[i].program().prefilter.factors.usable();
    screen.withFactorsFrom_[i] = screen.withFactorsFrom_[i + 1] + (hasFactors ? 1 : 0);
  }

  std::vector<KeyTable::Entry> entries[kTables];
  for (size_t f = 0; f < screen.factors_.size(); ++f) {
    const std::string& bytes = screen.factors_[f].factor.bytes;
    unsigned char head[4] = {};
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), 4), head);
    const uint32_t word = wordAt(head) | kFold;
    const auto factor = static_cast<uint32_t>(f);
    if (bytes.size() >= 4) {
      entries[kFourBytes].push_back({fourByteKey(word), factor});
    } else if (bytes.size() >= 2) {
      entries[kTwoBytes].push_back({twoByteKey(word), factor});
    } else {
      entries[kOneByte].push_back({oneByteKey(word), factor});
    }
  }
  for (int t = 0; t < kTables; ++t) {
    if (entries[t].empty()) continue;
    KeyTable& table = screen.tables_[t];
    std::sort(entries[t].begin(), entries[t].end(),
              [](const KeyTable::Entry& a, const KeyTable::Entry& b) { return a.key < b.key; });
    table.bits.assign(kKeys / 64, 0);
    table.listBegin.assign((kKeys >> kListShift) + 1, 0);
    for (const KeyTable::Entry& entry : entries[t]) {
      table.bits[entry.key >> 6] |= uint64_t{1} << (entry.key & 63);
      ++table.listBegin[(entry.key >> kListShift) + 1];
    }
    for (size_t k = 1; k < table.listBegin.size(); ++k) {
      table.listBegin[k] += table.listBegin[k - 1];
    }
    table.entries = std::move(entries[t]);
  }
  return screen;
}

bool PatternScreen::listFactorsAt(const KeyTable& table, uint32_t key, std::string_view text,
                                  size_t at, size_t firstPattern, Candidates& out,
                                  size_t& wanted) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const uint32_t list = key >> kListShift;
  for (uint32_t e = table.listBegin[list]; e < table.listBegin[list + 1]; ++e) {
    if (table.entries[e].key != key) continue;
    const ScreenedFactor& screened = factors_[table.entries[e].factor];
    if (text.size() - at < screened.factor.size() || !occursAt(screened.factor, bytes + at)) {
      continue;
    }
    for (const uint32_t pattern : screened.patterns) {
      if (pattern < firstPattern || out.seen_[pattern] == out.pass_) continue;
      out.seen_[pattern] = out.pass_;
      out.list_.push_back({pattern, startBefore(text, at, maxBefore_[pattern])});
      if (--wanted == 0) return true;
    }
  }
  return false;
}

// Every position is tested, so that the first occurrence of every factor is found: a match
// begins no earlier than `maxBefore` bytes before the factor it holds. The last three
// positions read their word from a copy padded with zeros (which only find factors that do
// not fit and are not compared).
template <unsigned kUsed>
void PatternScreen::pass(std::string_view text, size_t firstPattern, Candidates& out,
                         size_t wanted) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  const auto probe = [&](Table kind, uint32_t key, size_t at) {
    const KeyTable& table = tables_[kind];
    return table.holds(key) && listFactorsAt(table, key, text, at, firstPattern, out, wanted);
  };
  const auto test = [&](uint32_t word, size_t at) {
    word |= kFold;
    if constexpr ((kUsed & (1u << kFourBytes)) != 0) {
      if (probe(kFourBytes, fourByteKey(word), at)) return true;
    }
    if constexpr ((kUsed & (1u << kTwoBytes)) != 0) {
      if (probe(kTwoBytes, twoByteKey(word), at)) return true;
    }
    if constexpr ((kUsed & (1u << kOneByte)) != 0) {
      if (probe(kOneByte, oneByteKey(word), at)) return true;
    }
    return false;
  };
  size_t at = 0;
  for (; at + 4 <= size; ++at) {
    if (test(wordAt(bytes + at), at)) return;
  }
  unsigned char tail[8] = {};
  std::copy(bytes + at, bytes + size, tail);
  for (size_t k = 0; at < size; ++at, ++k) {
    if (test(wordAt(tail + k), at)) return;
  }
}

void PatternScreen::scan(std::string_view text, size_t firstPattern, Candidates& out) const {
  out.list_.clear();
  if (out.seen_.size() != size()) {
    out.seen_.assign(size(), 0);
    out.pass_ = 0;
  }
  if (++out.pass_ == 0) {
    std::fill(out.seen_.begin(), out.seen_.end(), 0);
    out.pass_ = 1;
  }
  const size_t wanted = firstPattern < size() ? withFactorsFrom_[firstPattern] : 0;
  if (wanted > 0 && !text.empty()) {
    const unsigned used = (tables_[kOneByte].used() ? 1u << kOneByte : 0) |
                          (tables_[kTwoBytes].used() ? 1u << kTwoBytes : 0) |
                          (tables_[kFourBytes].used() ? 1u << kFourBytes : 0);
    // One pass for each set of tables in use, so that the loop tests no table it has not.
    using Pass = void (PatternScreen::*)(std::string_view, size_t, Candidates&, size_t) const;
    static constexpr Pass kPasses[] = {
        &PatternScreen::pass<0>, &PatternScreen::pass<1>, &PatternScreen::pass<2>,
        &PatternScreen::pass<3>, &PatternScreen::pass<4>, &PatternScreen::pass<5>,
        &PatternScreen::pass<6>, &PatternScreen::pass<7>,
    };
    (this->*kPasses[used])(text, firstPattern, out, wanted);
  }
  const bool found = !out.list_.empty();
  for (auto it = std::lower_bound(always_.begin(), always_.end(), firstPattern);
       it != always_.end(); ++it) {
    out.list_.push_back({*it, 0});
  }
  if (found) {
    std::sort(out.list_.begin(), out.list_.end(),
              [](const Candidates::Candidate& a, const Candidates::Candidate& b) {
                return a.pattern < b.pattern;
              });
  }
}

}  // namespace tv::regex
