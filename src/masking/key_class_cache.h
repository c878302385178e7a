#pragma once
// Remembers the class of the keys met, for one configuration: metadata repeats its keys (the
// same record shape in every array item, the same keys call after call), and classifying one
// costs rule searches and a lower-cased substring search.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "masking/key_classification.h"
#include "masking/masking_context.h"

namespace tv::masking {

class KeyClassCache {
 public:
  // classifyKey(key, context). Filled for one context (MaskingContext::classesKey) at a time:
  // a call under another empties it, so a configuration need only outlive the calls that use
  // it.
  KeyClass classify(std::string_view key, const MaskingContext& context);

 private:
  // A key's first 16 bytes, zero-padded, as two words: most keys are that short, so a lookup
  // compares two words and the size instead of texts.
  struct KeyHead {
    uint64_t first;
    uint64_t second;
  };

  // `keySize` is kUnused in an empty slot. Bytes after the head live in `tails_`.
  struct Slot {
    KeyHead head;
    uint32_t keySize;
    uint32_t tailOffset;
    KeyClass keyClass;
  };
  static constexpr uint32_t kUnused = UINT32_MAX;

  static KeyHead headOf(std::string_view key);
  void clear();

  uint64_t filledFor_ = 0;  // classesKey of the context the slots are for; 0 for none
  std::vector<Slot> slots_;
  std::string tails_;
  size_t used_ = 0;
};

}  // namespace tv::masking
