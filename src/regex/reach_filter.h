#pragma once
// Which threads of a forward search can still end in a match, at every position of a text.
// One backward pass from the end of the text gives, per position, the set of consuming states
// that read the character there and still reach Match afterwards, and whether a match begins
// there. A forward walk that drops every other thread settles each match within its own
// length, so finding every match of a text costs O(text x program) however long the threads
// of higher priority stay alive. The text is processed in blocks of positions: a first pass
// keeps only the sets at the block boundaries, and each block is filled again from the
// boundary after it when the forward walk reaches it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "regex/program.h"

namespace tv::regex {

class ReachFilter {
 public:
  // Covers the positions from `from` (a character boundary) to the end of `text`. Blocks hold
  // `blockPositions` positions (at least 1), or when 0 as many as a memory budget allows.
  ReachFilter(const Program& program, std::string_view text, size_t from,
              size_t blockPositions = 0);

  // The first character boundary in [pos, end of text] where a match begins, or npos. `pos`
  // never goes back from one call (of any of these) to the next.
  size_t nextBegin(size_t pos);

  // Whether the consuming state `pc`, at the character boundary `pos`, reads the character
  // there and can still reach Match afterwards.
  bool reaches(size_t pos, uint32_t pc) {
    if (pos >= blockEnd_) loadBlockOf(pos);
    const uint64_t* set = sets_.data() + (records_[pos - blockBegin_] >> 1) * words_;
    return (set[pc >> 6] >> (pc & 63)) & 1;
  }

 private:
  using Set = std::vector<uint64_t>;

  // From the set at `top`, steps back to `bottom`; with `record`, fills the block's records
  // for the positions below `limit`, else keeps the sets at the block starts.
  void walkBack(Set& set, size_t top, size_t bottom, size_t limit, bool record);
  // The states that reach Match from `pos` without reading, given the consuming states that
  // do (`set`); leaves them in live_.
  void propagate(const Set& set, size_t pos);
  void loadBlockOf(size_t pos);

  const Program& program_;
  std::string_view text_;
  size_t words_;
  size_t blockLength_;
  std::vector<uint32_t> consuming_;  // the kChar and kClass states
  std::vector<uint32_t> matchStates_;
  std::vector<uint32_t> predStart_;  // per state: where its empty-edge predecessors begin
  std::vector<uint32_t> preds_;      // states with an empty edge into the state
  std::vector<size_t> blockStarts_;  // ascending; blockStarts_[0] == from
  std::vector<Set> boundarySets_;    // per block but the last: the set at the next block start
  size_t block_ = SIZE_MAX;          // the block held in records_
  size_t blockBegin_ = 0;
  size_t blockEnd_ = 0;            // one past the last position of the block held
  std::vector<uint32_t> records_;  // per byte of the block: set index << 1 | match begins
  std::vector<uint64_t> sets_;     // the distinct sets of the block, words_ each
  std::vector<uint64_t> live_;     // scratch of propagate()
  std::vector<uint32_t> queue_;
};

}  // namespace tv::regex
