#pragma once
// The key classes of the members of objects of known shape: at each of the first `Levels`
// nesting levels, the last shape met there and its members' classes, by member position. A
// shape is a number the metadata reader gives every object with the same keys in the same
// order, 0 for none. Kept from call to call for one context (MaskingContext::classesKey); a
// call under another context empties it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "masking/key_classification.h"
#include "masking/masking_context.h"

namespace tv::masking {

template <size_t Levels>
class ShapeClasses {
 public:
  static constexpr uint64_t kNoShape = 0;

  struct Level {
    uint64_t shape = kNoShape;
    uint64_t omitted = 0;  // of that object's keys, by the member limit
    std::vector<KeyClass> classes;
  };

  // The levels, emptied first when they were filled under another context.
  Level* levelsFor(const MaskingContext& context) {
    if (filledFor_ != context.classesKey) {
      for (Level& level : levels_) level.shape = kNoShape;
      filledFor_ = context.classesKey;
    }
    return levels_;
  }

 private:
  uint64_t filledFor_ = 0;  // classesKey of the context the levels are for; 0 for none
  Level levels_[Levels];
};

}  // namespace tv::masking
