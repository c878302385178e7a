#include "regex/reach_filter.h"

#include <algorithm>

#include "regex/text_input.h"
#include "unicode/utf8.h"

namespace tv::regex {

namespace {

// A block keeps 4 bytes of records per byte of text and at worst one set per position; this
// bounds both together.
constexpr size_t kBlockBudgetBytes = 1 << 20;
constexpr size_t kMinBlockPositions = 256;
constexpr size_t kMaxBlockPositions = 1 << 16;
// A block may grow past its length by the bytes of the character that crosses its start.
constexpr size_t kLongestChar = 4;

bool has(const std::vector<uint64_t>& set, uint32_t pc) {
  return (set[pc >> 6] >> (pc & 63)) & 1;
}

void insert(std::vector<uint64_t>& set, uint32_t pc) {
  set[pc >> 6] |= uint64_t{1} << (pc & 63);
}

// The character that ends at `pos` (pos > 0, a character boundary): where it begins, and its
// code point as the engines read it.
struct CharBefore {
  size_t begin;
  char32_t codePoint;
};

CharBefore charBefore(std::string_view text, size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos - 1]);
  if (byte < 0x80) return {pos - 1, byte};
  const unicode::DecodedChar decoded = unicode::decodeUtf8Before(text, pos);
  if (decoded.length == 0) return {pos - 1, kInvalidChar};
  return {pos - decoded.length, decoded.codePoint};
}

}  // namespace

ReachFilter::ReachFilter(const Program& program, std::string_view text, size_t from,
                         size_t blockPositions)
    : program_(program), text_(text), words_((program.insts.size() + 63) / 64) {
  const std::vector<Inst>& insts = program.insts;
  blockLength_ =
      blockPositions != 0
          ? blockPositions
          : std::clamp(kBlockBudgetBytes / (sizeof(uint32_t) + words_ * sizeof(uint64_t)),
                       kMinBlockPositions, kMaxBlockPositions);
  predStart_.assign(insts.size() + 1, 0);
  // Every operation is named, so that a new one cannot slip past the backward walk.
  const auto forEachEmptyEdge = [&](auto edge) {
    for (uint32_t pc = 0; pc < insts.size(); ++pc) {
      const Inst& inst = insts[pc];
      switch (inst.op) {
        case Op::kSplit:
          edge(pc, inst.arg);
          edge(pc, inst.out);
          break;
        case Op::kJump:
        case Op::kAssert:
          edge(pc, inst.out);
          break;
        case Op::kChar:
        case Op::kClass:
        case Op::kMatch:
          break;
      }
    }
  };
  forEachEmptyEdge([&](uint32_t, uint32_t to) { ++predStart_[to + 1]; });
  for (size_t pc = 0; pc < insts.size(); ++pc) predStart_[pc + 1] += predStart_[pc];
  preds_.resize(predStart_.back());
  std::vector<uint32_t> filled(predStart_.begin(), predStart_.end() - 1);
  forEachEmptyEdge([&](uint32_t pc, uint32_t to) { preds_[filled[to]++] = pc; });
  for (uint32_t pc = 0; pc < insts.size(); ++pc) {
    if (insts[pc].op == Op::kChar || insts[pc].op == Op::kClass) consuming_.push_back(pc);
    if (insts[pc].op == Op::kMatch) matchStates_.push_back(pc);
  }
  live_.resize(words_);
  queue_.reserve(insts.size());

  blockStarts_.push_back(from);
  if (text.size() - from + 1 > blockLength_) {
    // The first pass keeps the set at every block start, from the last block down.
    Set set(words_, 0);
    walkBack(set, text.size(), from, 0, false);
    std::reverse(blockStarts_.begin() + 1, blockStarts_.end());
    std::reverse(boundarySets_.begin(), boundarySets_.end());
  }
  records_.reserve(blockLength_ + kLongestChar);
}

void ReachFilter::propagate(const Set& set, size_t pos) {
  const std::vector<Inst>& insts = program_.insts;
  std::copy(set.begin(), set.end(), live_.begin());
  queue_.clear();
  for (uint32_t pc : consuming_) {
    if (has(set, pc)) queue_.push_back(pc);
  }
  for (uint32_t pc : matchStates_) {
    insert(live_, pc);
    queue_.push_back(pc);
  }
  // Backwards along the empty edges: a state is live when an edge it may take leads to one.
  for (size_t next = 0; next < queue_.size(); ++next) {
    const uint32_t reached = queue_[next];
    for (uint32_t i = predStart_[reached]; i < predStart_[reached + 1]; ++i) {
      const uint32_t pred = preds_[i];
      if (has(live_, pred)) continue;
      const Inst& inst = insts[pred];
      if (inst.op == Op::kAssert && !assertionHolds(inst.assertion, text_, pos)) continue;
      insert(live_, pred);
      queue_.push_back(pred);
    }
  }
}

void ReachFilter::walkBack(Set& set, size_t top, size_t bottom, size_t limit, bool record) {
  const std::vector<Inst>& insts = program_.insts;
  size_t nextStart = top + 1 > blockLength_ ? top + 1 - blockLength_ : 0;
  for (size_t pos = top;;) {
    propagate(set, pos);
    if (record && pos < limit) {
      const size_t count = sets_.size() / words_;
      if (count == 0 || !std::equal(set.begin(), set.end(), sets_.end() - words_)) {
        sets_.insert(sets_.end(), set.begin(), set.end());
      }
      const auto index = static_cast<uint32_t>(sets_.size() / words_ - 1);
      records_[pos - blockBegin_] = index << 1 | static_cast<uint32_t>(has(live_, program_.start));
    }
    if (!record && pos <= nextStart && pos > bottom) {
      blockStarts_.push_back(pos);
      boundarySets_.push_back(set);
      nextStart = pos > blockLength_ ? pos - blockLength_ : 0;
    }
    if (pos == bottom) break;
    const CharBefore c = charBefore(text_, pos);
    std::fill(set.begin(), set.end(), 0);
    for (uint32_t pc : consuming_) {
      const Inst& inst = insts[pc];
      if (!has(live_, inst.out)) continue;
      const bool consumes = inst.op == Op::kChar ? c.codePoint == inst.arg
                                                 : program_.classes[inst.arg].matches(c.codePoint);
      if (consumes) insert(set, pc);
    }
    pos = c.begin;
  }
}

void ReachFilter::loadBlockOf(size_t pos) {
  size_t block = block_ == SIZE_MAX ? 0 : block_;
  while (block + 1 < blockStarts_.size() && blockStarts_[block + 1] <= pos) ++block;
  block_ = block;
  const bool last = block + 1 == blockStarts_.size();
  blockBegin_ = blockStarts_[block];
  blockEnd_ = last ? text_.size() + 1 : blockStarts_[block + 1];
  records_.assign(blockEnd_ - blockBegin_, 0);
  sets_.clear();
  Set set = last ? Set(words_, 0) : std::move(boundarySets_[block]);
  walkBack(set, last ? text_.size() : blockEnd_, blockBegin_, blockEnd_, true);
}

size_t ReachFilter::nextBegin(size_t pos) {
  while (pos <= text_.size()) {
    if (pos >= blockEnd_) loadBlockOf(pos);
    for (; pos < blockEnd_; ++pos) {
      if (records_[pos - blockBegin_] & 1) return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace tv::regex
