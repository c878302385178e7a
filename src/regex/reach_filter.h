#pragma once
// Which threads of a forward search can still end in a match, at every position of a text.
// One backward pass from the end of the text gives, per position, the set of consuming states
// that read the character there and still reach Match afterwards, and whether a match begins
// there. A forward walk that drops every other thread settles each match within its own
// length, so finding every match of a text costs O(text x program) however long the threads
// of higher priority stay alive.
//
// The pass is a DFA built as the text needs it: a state is such a set together with what the
// assertions see of the character at its position, and each character read backwards is one
// lookup once its transition is built (characters the alphabet does not cover are stepped
// through the program). A position keeps 4 bytes: its state and whether a match begins there.
// The text is processed in blocks of positions: when it has more than one, a first pass keeps
// only the states at the block starts, and each block is filled again from the start of the
// block after it when the forward walk reaches it. A full cache of states is cleared before a
// block is filled, or anywhere in the first pass.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "regex/dfa_alphabet.h"
#include "regex/dfa_context.h"
#include "regex/dfa_states.h"
#include "regex/program.h"

namespace tv::regex {

// What the filter needs of a program, whatever the text: built once per program, on first use
// (Program::reachTables).
struct ReachTables {
  explicit ReachTables(const Program& program);

  // The program's (Program::columns).
  const DfaAlphabet& alphabet;
  const std::vector<ColumnGroup>& groups;
  const std::vector<uint8_t>& groupOf;
  std::vector<uint32_t> consuming;  // the Char and Class states
  std::vector<uint32_t> matchStates;
  std::vector<uint32_t> predStart;  // per state: where its empty-edge predecessors begin
  std::vector<uint32_t> preds;      // states with an empty edge into the state
};

struct ReachLimits {
  // Positions per block (at least 1), or when 0 as many as a memory budget allows.
  size_t blockPositions = 0;
  // Bytes the cached states may take before the cache is cleared (a block being filled may
  // take more: its states stay until the forward walk leaves it).
  size_t cacheBytes = 4 << 20;
};

class ReachFilter {
 public:
  // Covers the positions from `from` (a character boundary) to the end of `text`.
  ReachFilter(const Program& program, std::string_view text, size_t from, ReachLimits limits = {});
  ~ReachFilter();

  // The first character boundary in [pos, end of text] where a match begins, or npos. `pos`
  // never goes back from one call (of any of these) to the next.
  size_t nextBegin(size_t pos);

  // Whether the consuming state `pc`, at the character boundary `pos`, reads the character
  // there and can still reach Match afterwards.
  bool reaches(size_t pos, uint32_t pc) {
    if (pos >= blockEnd_) loadBlockOf(pos);
    const uint64_t* set = setOf(records_[pos - blockBegin_] >> 1);
    return (set[pc >> 6] >> (pc & 63)) & 1;
  }

 private:
  // A state as kept outside the cache: its set, then its lookahead, as words.
  using Key = std::vector<uint64_t>;
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };

  const uint64_t* setOf(uint32_t state) const { return sets_.data() + size_t{state} * words_; }
  uint32_t intern(const Key& key);
  Key keyOf(uint32_t state) const;
  Key endKey() const;  // the state at the end of the text
  bool cacheFull() const { return cacheBytes_ > limits_.cacheBytes; }
  void clearCache();
  // The states that reach Match from a position without reading, given the set of its state;
  // leaves them in live_. `holds` decides the assertions there.
  template <typename Holds>
  void propagate(const uint64_t* set, Holds holds);
  // After propagate(): the state of the position where the character `c` (read backwards)
  // begins, whose lookahead is `after`.
  uint32_t stateBefore(char32_t c, Lookahead after);
  // From `state` at `pos` (above the bottom of the walk), the state where the character that
  // ends at `pos` begins; moves `pos` there. Sets `beginsHere`: a match begins at `pos`.
  uint32_t stepBack(uint32_t state, size_t& pos, bool& beginsHere);
  // Whether a match begins at `pos`, in `state`, from what the text has around `pos`.
  bool beginsAt(uint32_t state, size_t pos);
  // From the state `top` at `topPos`, steps back to `bottom`; with `record`, fills the block's
  // records for the positions below `limit`, else keeps the states at the block starts.
  void walkBack(const Key& top, size_t topPos, size_t bottom, size_t limit, bool record);
  void loadBlockOf(size_t pos);

  static constexpr uint32_t kUnbuilt = UINT32_MAX;

  const Program& program_;
  std::string_view text_;
  ReachLimits limits_;
  size_t words_;
  const ReachTables* tables_;
  size_t stateBytes_;  // what one cached state costs
  size_t blockLength_;

  // The cache: per state its set (words_ each), its lookahead and its row of transitions.
  std::unordered_map<Key, uint32_t, KeyHash> ids_;
  std::vector<uint64_t> sets_;
  std::vector<Lookahead> lookaheads_;
  std::vector<uint32_t> table_;  // state * groups + group: next state << 1 | begins, or unbuilt
  size_t cacheBytes_ = 0;

  std::vector<size_t> blockStarts_;  // ascending; blockStarts_[0] == from
  std::vector<Key> boundaryKeys_;    // per block but the last: the state at the next block start
  size_t block_ = SIZE_MAX;          // the block held in records_
  size_t blockBegin_ = 0;
  size_t blockEnd_ = 0;            // one past the last position of the block held
  std::vector<uint32_t> records_;  // per byte of the block: state << 1 | a match begins there
  std::vector<uint64_t> live_;     // scratch of propagate()
  std::vector<uint32_t> queue_;
  Key key_;  // scratch of stateBefore()
};

}  // namespace tv::regex
