#pragma once
// The classes of the keys of the objects a walk met last, by depth (depths four apart share a
// row: a key's class does not depend on its depth) and position: the items of an array of
// records list the same keys in the same order, so a key is mostly found here with one
// comparison, before the per-thread class cache is asked. Kept per walk, so every class in it
// is for the walk's own context.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "masking/key_classification.h"

namespace tv::masking {

class RecentKeyClasses {
 public:
  // The class remembered for `key` at this place, or nullptr.
  const KeyClass* find(uint64_t depth, uint32_t position, std::string_view key) const {
    const Row& row = rows_[depth % kDepths];
    if (position >= row.filled) return nullptr;
    const Entry& entry = row.entries[position];
    if (entry.size != key.size() || std::memcmp(entry.bytes, key.data(), key.size()) != 0) {
      return nullptr;
    }
    return &entry.keyClass;
  }

  // Remembers the class of the key at this place. Positions are filled in order; a key too
  // long to keep ends what its row remembers for the object.
  void remember(uint64_t depth, uint32_t position, std::string_view key, KeyClass keyClass) {
    Row& row = rows_[depth % kDepths];
    if (position >= kPositions || position > row.filled) return;
    if (key.size() > kMaxKey) {
      row.filled = position;
      return;
    }
    Entry& entry = row.entries[position];
    entry.size = static_cast<uint32_t>(key.size());
    std::memcpy(entry.bytes, key.data(), key.size());
    entry.keyClass = keyClass;
    row.filled = position + 1;
  }

 private:
  static constexpr size_t kDepths = 4;
  static constexpr uint32_t kPositions = 16;
  static constexpr size_t kMaxKey = 24;

  struct Entry {
    uint32_t size;
    char bytes[kMaxKey];
    KeyClass keyClass;
  };
  struct Row {
    uint32_t filled = 0;  // entries [0, filled) hold keys
    Entry entries[kPositions];
  };

  Row rows_[kDepths];
};

}  // namespace tv::masking
