#include "regex/pattern_screen.h"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>

#include "base/byte_words.h"
#include "regex/literal_needle.h"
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
// pairs of bytes ("@" and "`", digits and controls), which only makes a key or a needle stand
// for a little more text: the factors' own compare is exact.
constexpr uint32_t kFold = 0x20202020u;
constexpr uint64_t kFold64 = 0x2020202020202020u;

// Needles stand for the factors while there are few of them, and few are letters or spaces
// (a text is mostly made of those, so each would be found every few bytes).
constexpr int kMaxCommonNeedles = 2;

// The four bytes at `p`, the first in the low byte, on any byte order.
uint32_t wordAt(const unsigned char* p) {
  return static_cast<uint32_t>(loadWord32(p));
}

// The key of each table for the folded word of the bytes at a position.
uint32_t shortKey(uint32_t word) {
  return word & 0xFFFF;
}
uint32_t longKey(uint32_t word) {
  return (word * 0x9E3779B1u) >> (32 - kKeyBits);  // Fibonacci hashing: the high bits mix all
}

// A bit table read a byte at a time, the bit picked by a second small table: no shift by a
// variable count, which costs more than a load on most targets.
constexpr uint8_t kBitOf[8] = {1, 2, 4, 8, 16, 32, 64, 128};
unsigned holds(const uint8_t* bits, uint32_t key) {
  return bits[key >> 3] & kBitOf[key & 7];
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

// The byte of a factor a needle search looks for: the rarest in log text once folded.
size_t needleIndex(const Factor& factor) {
  size_t best = 0;
  for (size_t i = 1; i < factor.size(); ++i) {
    const auto c = static_cast<unsigned char>(factor.bytes[i] | 0x20);
    if (byteRarity(c) > byteRarity(static_cast<unsigned char>(factor.bytes[best] | 0x20))) {
      best = i;
    }
  }
  return best;
}

// Whether a pattern is screened by its factors rather than by its run: when it has factors,
// unless `preferRuns` and some are one or two bytes (digits, a dash), which log text holds
// every few bytes, and it also needs a run, which is rarer.
constexpr size_t kMaxWeakFactor = 2;
bool screenedByFactors(const Prefilter& prefilter, bool preferRuns) {
  const std::vector<Factor>& factors = prefilter.factors.anyOf;
  if (factors.empty()) return false;
  if (!preferRuns || !prefilter.run.usable()) return true;
  return std::all_of(factors.begin(), factors.end(),
                     [](const Factor& f) { return f.size() > kMaxWeakFactor; });
}

// The bytes as at most ByteRanges::kMax ranges, which one vector pass tests: where there are
// more, the closest neighbours are joined, which only adds bytes (a run of the bytes is a run
// of the ranges).
ByteRanges rangesOf(const std::array<bool, 256>& bytes) {
  std::vector<std::pair<int, int>> spans;  // first, last
  for (int b = 0; b < 256; ++b) {
    if (!bytes[b]) continue;
    if (!spans.empty() && spans.back().second == b - 1) {
      spans.back().second = b;
    } else {
      spans.push_back({b, b});
    }
  }
  while (spans.size() > static_cast<size_t>(ByteRanges::kMax)) {
    size_t closest = 0;
    for (size_t k = 1; k + 1 < spans.size(); ++k) {
      if (spans[k + 1].first - spans[k].second < spans[closest + 1].first - spans[closest].second) {
        closest = k;
      }
    }
    spans[closest].second = spans[closest + 1].second;
    spans.erase(spans.begin() + static_cast<long>(closest) + 1);
  }
  ByteRanges ranges;
  for (const auto& [first, last] : spans) {
    ranges.set(ranges.count++, static_cast<unsigned char>(first),
               static_cast<unsigned char>(last - first));
  }
  return ranges;
}

// Bit p set when bits p .. p + length - 1 of `mask` are (length at most 64): the runs within a
// block, found by doubling.
uint64_t runStarts(uint64_t mask, size_t length) {
  for (size_t covered = 1; covered < length && mask != 0;) {
    const size_t step = std::min(covered, length - covered);
    mask &= mask >> step;
    covered += step;
  }
  return mask;
}

}  // namespace

// Block by block from `from`: a run that goes on from the blocks before (`carried` bytes of
// it) is found by the members this block begins with, one within it by runStarts. A block
// past the end is read where it ends with the text; a text shorter than a block from a padded
// copy. The ranges may hold more bytes than the run: the caller checks what this finds.
template <bool kVector>
size_t PatternScreen::firstRangeRun(std::string_view text, size_t from, const ScreenedRun& run) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  const auto membersOf = [&](const unsigned char* block) {
    return kVector ? rangeMask(block, run.ranges) : rangeMask<simd::Portable>(block, run.ranges);
  };
  size_t carried = 0;
  for (size_t base = from; base < size; base += kMaskBytes) {
    const size_t valid = std::min(kMaskBytes, size - base);
    uint64_t members;
    if (valid == kMaskBytes) {
      members = membersOf(bytes + base);
    } else if (size >= kMaskBytes) {
      members = membersOf(bytes + size - kMaskBytes) >> (kMaskBytes - valid);
    } else {
      unsigned char padded[kMaskBytes] = {};
      std::copy(bytes + base, bytes + size, padded);
      members = membersOf(padded) & ((uint64_t{1} << valid) - 1);
    }
    if (carried > 0 && carried + static_cast<size_t>(std::countr_one(members)) >= run.length) {
      return base - carried;
    }
    if (run.length <= kMaskBytes) {
      const uint64_t starts = runStarts(members, run.length);
      if (starts != 0) return base + static_cast<size_t>(std::countr_zero(starts));
    }
    carried = members == ~uint64_t{0} ? carried + kMaskBytes
                                      : static_cast<size_t>(std::countl_one(members));
  }
  return std::string_view::npos;
}

// The first run of the ranges that is a run of the run's own bytes: where one is not, no run
// holds the byte that is not, and the search goes on after it.
template <bool kVector>
size_t PatternScreen::firstRun(std::string_view text, const ScreenedRun& run) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t from = 0; from < text.size();) {
    const size_t at = firstRangeRun<kVector>(text, from, run);
    if (at == std::string_view::npos) break;
    size_t end = at;
    while (end < text.size() && end - at < run.length && run.bytes[bytes[end]]) ++end;
    if (end - at == run.length) return at;
    from = end + 1;
  }
  return std::string_view::npos;
}

PatternScreen PatternScreen::of(std::span<const Regex> patterns) {
  PatternScreen screen = build(patterns, false);
  if (screen.looksForNeedles() || screen.factors_.empty()) return screen;
  return build(patterns, true);
}

PatternScreen PatternScreen::build(std::span<const Regex> patterns, bool preferRuns) {
  PatternScreen screen;
  screen.maxBefore_.assign(patterns.size(), 0);
  screen.withFactorsFrom_.assign(patterns.size() + 1, 0);
  std::map<std::pair<std::string, std::string>, uint32_t> known;
  for (size_t i = 0; i < patterns.size(); ++i) {
    const auto pattern = static_cast<uint32_t>(i);
    const RequiredFactors& required = patterns[i].program().prefilter.factors;
    const RequiredRun& run = patterns[i].program().prefilter.run;
    if (!screenedByFactors(patterns[i].program().prefilter, preferRuns)) {
      if (run.usable()) {
        screen.runs_.push_back(
            {pattern, run.length, run.maxBefore, run.bytes, rangesOf(run.bytes)});
      } else {
        screen.always_.push_back(pattern);
      }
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
    const bool hasFactors = screenedByFactors(patterns[i].program().prefilter, preferRuns);
    screen.withFactorsFrom_[i] = screen.withFactorsFrom_[i + 1] + (hasFactors ? 1 : 0);
  }

  // Needles, while there are few.
  std::array<std::vector<NeedleEntry>, 256> byNeedle;
  int distinct = 0, common = 0;
  for (size_t f = 0; f < screen.factors_.size(); ++f) {
    const Factor& factor = screen.factors_[f].factor;
    const size_t index = needleIndex(factor);
    const auto needle = static_cast<unsigned char>(factor.bytes[index] | 0x20);
    if (byNeedle[needle].empty()) {
      ++distinct;
      if (byteRarity(needle) == 0) ++common;
    }
    byNeedle[needle].push_back({static_cast<uint32_t>(f), static_cast<uint32_t>(index)});
  }
  if (distinct > 0 && distinct <= FoldedNeedles::kMax && common <= kMaxCommonNeedles) {
    for (int b = 0; b < 256; ++b) {
      if (!byNeedle[b].empty()) {
        screen.needleSlot_[b] = static_cast<uint8_t>(screen.needles_.count);
        for (const NeedleEntry& entry : byNeedle[b]) {
          screen.needleOffsets_[screen.needles_.count] =
              std::max(screen.needleOffsets_[screen.needles_.count], entry.offset);
        }
        screen.needles_.add(static_cast<unsigned char>(b));
      }
      screen.needleListBegin_[b + 1] = screen.needleListBegin_[b] + byNeedle[b].size();
      screen.needleEntries_.insert(screen.needleEntries_.end(), byNeedle[b].begin(),
                                   byNeedle[b].end());
    }
    return screen;
  }

  // Key tables otherwise. A factor of one byte takes the keys of every byte after it.
  std::vector<KeyTable::Entry> entries[kTables];
  for (size_t f = 0; f < screen.factors_.size(); ++f) {
    const std::string& bytes = screen.factors_[f].factor.bytes;
    unsigned char head[4] = {};
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), 4), head);
    const uint32_t word = wordAt(head) | kFold;
    const auto factor = static_cast<uint32_t>(f);
    if (bytes.size() >= 4) {
      entries[kLong].push_back({longKey(word), factor});
    } else if (bytes.size() >= 2) {
      entries[kShort].push_back({shortKey(word), factor});
    } else {
      for (uint32_t next = 0; next < 256; ++next) {
        entries[kShort].push_back({shortKey(word) | (next | 0x20) << 8, factor});
      }
    }
  }
  for (int t = 0; t < kTables; ++t) {
    if (entries[t].empty()) continue;
    KeyTable& table = screen.tables_[t];
    std::sort(entries[t].begin(), entries[t].end(),
              [](const KeyTable::Entry& a, const KeyTable::Entry& b) { return a.key < b.key; });
    entries[t].erase(std::unique(entries[t].begin(), entries[t].end(),
                                 [](const KeyTable::Entry& a, const KeyTable::Entry& b) {
                                   return a.key == b.key && a.factor == b.factor;
                                 }),
                     entries[t].end());
    table.bits.assign(kKeys / 8, 0);
    table.listBegin.assign((kKeys >> kListShift) + 1, 0);
    for (const KeyTable::Entry& entry : entries[t]) {
      table.bits[entry.key >> 3] |= kBitOf[entry.key & 7];
      ++table.listBegin[(entry.key >> kListShift) + 1];
    }
    for (size_t k = 1; k < table.listBegin.size(); ++k) {
      table.listBegin[k] += table.listBegin[k - 1];
    }
    table.entries = std::move(entries[t]);
  }
  return screen;
}

void PatternScreen::listOccurrence(uint32_t factor, std::string_view text, size_t at,
                                   Wanted& wanted, Candidates& out) const {
  for (const uint32_t pattern : factors_[factor].patterns) {
    if (pattern < wanted.first) continue;
    const size_t start = startBefore(text, at, maxBefore_[pattern]);
    if (out.seen_[pattern] == out.pass_) {
      size_t& listed = out.list_[out.slot_[pattern]].start;
      listed = std::min(listed, start);
      continue;
    }
    out.seen_[pattern] = out.pass_;
    out.slot_[pattern] = static_cast<uint32_t>(out.list_.size());
    out.list_.push_back({pattern, start});
    --wanted.left;
    wanted.lastListedAt = std::max(wanted.lastListedAt, at);
  }
}

void PatternScreen::listFactorsAt(const KeyTable& table, uint32_t key, std::string_view text,
                                  size_t at, Wanted& wanted, Candidates& out) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const uint32_t list = key >> kListShift;
  for (uint32_t e = table.listBegin[list]; e < table.listBegin[list + 1]; ++e) {
    if (table.entries[e].key != key) continue;
    const Factor& factor = factors_[table.entries[e].factor].factor;
    if (text.size() - at >= factor.size() && occursAt(factor, bytes + at)) {
      listOccurrence(table.entries[e].factor, text, at, wanted, out);
    }
  }
}

// Every position is tested, left to right, so the first occurrence of a pattern's factors is
// the one found first: a match begins no earlier than `maxBefore` bytes before the factor it
// holds. Eight positions are tested from the twelve bytes at a step, with one branch; the last
// positions read their word from a copy padded with zeros (which only find factors that do not
// fit and are not compared).
template <unsigned kUsed>
void PatternScreen::keyPass(std::string_view text, Wanted& wanted, Candidates& out) const {
  constexpr bool kShortKeys = (kUsed & (1u << kShort)) != 0;
  constexpr bool kLongKeys = (kUsed & (1u << kLong)) != 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  const uint8_t* shortBits = tables_[kShort].bits.data();
  const uint8_t* longBits = tables_[kLong].bits.data();
  // Bit j: a short key at `at + j`; bit 8 + j: a long one.
  const auto hitsOf = [&](uint32_t word) {
    unsigned hits = 0;
    if constexpr (kShortKeys) hits |= holds(shortBits, shortKey(word)) != 0 ? 1u : 0u;
    if constexpr (kLongKeys) hits |= holds(longBits, longKey(word)) != 0 ? 0x100u : 0u;
    return hits;
  };
  // Any key among the eight positions: bits as the tables hold them, tested once.
  const auto anyOf = [&](uint32_t word) {
    unsigned any = 0;
    if constexpr (kShortKeys) any |= holds(shortBits, shortKey(word));
    if constexpr (kLongKeys) any |= holds(longBits, longKey(word));
    return any;
  };
  const auto foldedWordAt = [&](size_t place) {
    if (size - place >= 4) return wordAt(bytes + place) | kFold;
    unsigned char padded[4] = {};
    std::copy(bytes + place, bytes + size, padded);
    return wordAt(padded) | kFold;
  };
  const auto listHits = [&](unsigned hits, size_t at) {
    for (unsigned j = 0; j < 8; ++j) {
      if ((hits >> j & 0x101u) == 0) continue;
      const uint32_t word = foldedWordAt(at + j);
      if (hits >> j & 1) listFactorsAt(tables_[kShort], shortKey(word), text, at + j, wanted, out);
      if (hits >> (8 + j) & 1) {
        listFactorsAt(tables_[kLong], longKey(word), text, at + j, wanted, out);
      }
      if (wanted.left == 0) return true;
    }
    return false;
  };
  size_t at = 0;
  for (; at + 12 <= size; at += 8) {
    const uint64_t low = loadWord64(bytes + at) | kFold64;
    const uint64_t high = uint64_t{wordAt(bytes + at + 8) | kFold};
    const auto wordOf = [&](unsigned j) {
      return static_cast<uint32_t>(j == 0 ? low : low >> (8 * j) | high << (64 - 8 * j));
    };
    unsigned any = 0;
    for (unsigned j = 0; j < 8; ++j) any |= anyOf(wordOf(j));
    if (any == 0) continue;
    unsigned hits = 0;
    for (unsigned j = 0; j < 8; ++j) hits |= hitsOf(wordOf(j)) << j;
    if (listHits(hits, at)) return;
  }
  unsigned char tail[16] = {};
  std::copy(bytes + at, bytes + size, tail);
  for (size_t k = 0; at < size; ++at, ++k) {
    const unsigned hits = hitsOf(wordAt(tail + k) | kFold);
    if (hits != 0 && listHits(hits, at)) return;
  }
}

// Needles are found 64 bytes at a time, and a needle at `q` stands for the factors that hold it
// `offset` bytes in. Those found later can begin earlier (their needle lying further in), so a
// pattern's start moves back when an earlier occurrence turns up, and the pass ends only when
// no occurrence still to be found could begin before one already listed.
template <bool kVector>
void PatternScreen::needlePass(std::string_view text, Wanted& wanted, Candidates& out) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  // The needles still looked for: once every pattern of a needle is listed, and no occurrence
  // still to be found could begin before one listed, it is dropped (a dash in log text is
  // found once, not at every dash).
  const FoldedNeedles* active = &needles_;
  FoldedNeedles reduced;
  size_t listed = wanted.left;
  bool done[FoldedNeedles::kMax] = {};
  for (size_t base = 0; base < size; base += kMaskBytes) {
    if (listed != wanted.left && base >= wanted.lastListedAt + RequiredFactors::kMaxFactorBytes) {
      if (wanted.left == 0) return;
      listed = wanted.left;
      FoldedNeedles left;
      for (int k = 0; k < active->count; ++k) {
        const unsigned char needle = active->needles[k].bytes[0];
        if (!allListed(needle, wanted, out)) left.add(needle);
      }
      reduced = left;
      active = &reduced;
    }
    // The last block is read where it ends with the text (its first bytes read again are
    // shifted out); a text shorter than a block is read from a copy padded with zeros.
    uint64_t found;
    if (size - base >= kMaskBytes) {
      found = kVector ? foldedNeedleMask(bytes + base, *active)
                      : foldedNeedleMask<simd::Portable>(bytes + base, *active);
    } else if (size >= kMaskBytes) {
      const unsigned char* block = bytes + size - kMaskBytes;
      found = kVector ? foldedNeedleMask(block, *active)
                      : foldedNeedleMask<simd::Portable>(block, *active);
      found >>= base - (size - kMaskBytes);
    } else {
      unsigned char padded[kMaskBytes] = {};
      std::copy(bytes, bytes + size, padded);
      found = kVector ? foldedNeedleMask(padded, *active)
                      : foldedNeedleMask<simd::Portable>(padded, *active);
      found &= (uint64_t{1} << size) - 1;
    }
    for (; found != 0; found &= found - 1) {
      const size_t q = base + static_cast<size_t>(std::countr_zero(found));
      const auto needle = static_cast<unsigned char>(bytes[q] | 0x20);
      // A needle whose patterns are all listed is passed over once what it finds cannot begin
      // before the occurrences listed (at most lastListedAt): at once when it begins its
      // factors.
      const int slot = needleSlot_[needle];
      if (done[slot] && q >= wanted.lastListedAt + needleOffsets_[slot]) continue;
      const size_t before = wanted.left;
      for (uint32_t e = needleListBegin_[needle]; e < needleListBegin_[needle + 1]; ++e) {
        const NeedleEntry& entry = needleEntries_[e];
        if (q < entry.offset) continue;
        const size_t at = q - entry.offset;
        const Factor& factor = factors_[entry.factor].factor;
        if (size - at >= factor.size() && occursAt(factor, bytes + at)) {
          listOccurrence(entry.factor, text, at, wanted, out);
        }
      }
      if (wanted.left != before) done[slot] = allListed(needle, wanted, out);
    }
  }
}

bool PatternScreen::allListed(unsigned char needle, const Wanted& wanted,
                              const Candidates& out) const {
  for (uint32_t e = needleListBegin_[needle]; e < needleListBegin_[needle + 1]; ++e) {
    for (const uint32_t pattern : factors_[needleEntries_[e].factor].patterns) {
      if (pattern >= wanted.first && out.seen_[pattern] != out.pass_) return false;
    }
  }
  return true;
}

void PatternScreen::dispatch(std::string_view text, Wanted& wanted, Candidates& out,
                             bool vector) const {
  if (needles_.count > 0) {
    if (vector) {
      needlePass<true>(text, wanted, out);
    } else {
      needlePass<false>(text, wanted, out);
    }
    return;
  }
  // One pass for each set of tables in use, so that the loop tests no table it has not.
  using Pass = void (PatternScreen::*)(std::string_view, Wanted&, Candidates&) const;
  static constexpr Pass kPasses[] = {&PatternScreen::keyPass<0>, &PatternScreen::keyPass<1>,
                                     &PatternScreen::keyPass<2>, &PatternScreen::keyPass<3>};
  const unsigned used =
      (tables_[kShort].used() ? 1u << kShort : 0) | (tables_[kLong].used() ? 1u << kLong : 0);
  (this->*kPasses[used])(text, wanted, out);
}

void PatternScreen::scanWith(std::string_view text, size_t firstPattern, Candidates& out,
                             bool vector) const {
  out.list_.clear();
  if (out.seen_.size() != size()) {
    out.seen_.assign(size(), 0);
    out.slot_.assign(size(), 0);
    out.pass_ = 0;
  }
  if (++out.pass_ == 0) {
    std::fill(out.seen_.begin(), out.seen_.end(), 0);
    out.pass_ = 1;
  }
  Wanted wanted{firstPattern, firstPattern < size() ? withFactorsFrom_[firstPattern] : 0, 0};
  if (wanted.left > 0 && !text.empty()) dispatch(text, wanted, out, vector);
  for (const ScreenedRun& run : runs_) {
    if (run.pattern < firstPattern || text.size() < run.length) continue;
    const size_t at = vector ? firstRun<true>(text, run) : firstRun<false>(text, run);
    if (at != std::string_view::npos) {
      out.list_.push_back({run.pattern, startBefore(text, at, run.maxBefore)});
    }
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

void PatternScreen::scan(std::string_view text, size_t firstPattern, Candidates& out) const {
  scanWith(text, firstPattern, out, true);
}

void PatternScreen::scanScalar(std::string_view text, size_t firstPattern, Candidates& out) const {
  scanWith(text, firstPattern, out, false);
}

}  // namespace tv::regex
