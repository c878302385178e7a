#include "masking/key_class_cache.h"

#include <cstring>

#include "base/byte_words.h"

namespace tv::masking {

namespace {

// A power of two; the table is emptied once it is half full, which bounds its memory.
constexpr size_t kSlots = 4096;
constexpr size_t kMaxUsed = kSlots / 2;
// Longer keys are classified every time rather than stored.
constexpr size_t kMaxCachedKey = 128;
constexpr size_t kHeadSize = 16;

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

inline uint64_t mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * kMultiplier;
  return hash ^ (hash >> 29);
}

// The head words, the size and the bytes after the head.
uint64_t hashKey(std::string_view key, uint64_t first, uint64_t second) {
  uint64_t hash = mix(mix(key.size() * kMultiplier, first), second);
  const char* p = key.data() + kHeadSize;
  size_t left = key.size() > kHeadSize ? key.size() - kHeadSize : 0;
  for (; left >= 8; p += 8, left -= 8) hash = mix(hash, loadWord64(p));
  if (left > 0) {
    unsigned char tail[8] = {};
    std::memcpy(tail, p, left);
    hash = mix(hash, loadWord64(tail));
  }
  return hash;
}

}  // namespace

// Overlapping loads shifted into place give the zero-padded bytes without a variable-length
// copy: each byte of the key lands at its own position (words are read in little-endian order
// on every machine).
KeyClassCache::KeyHead KeyClassCache::headOf(std::string_view key) {
  const char* p = key.data();
  const size_t n = key.size();
  if (n >= kHeadSize) return {loadWord64(p), loadWord64(p + 8)};
  // (A shift by 64 would be undefined, so eight bytes take their own branch.)
  if (n > 8) return {loadWord64(p), loadWord64(p + n - 8) >> (8 * (kHeadSize - n))};
  if (n == 8) return {loadWord64(p), 0};
  if (n >= 4) return {loadWord32(p) | loadWord32(p + n - 4) << (8 * (n - 4)), 0};
  if (n > 0) {
    const auto byte = [&](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
    return {byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1)), 0};
  }
  return {0, 0};
}

void KeyClassCache::clear() {
  slots_.assign(kSlots, Slot{{0, 0}, kUnused, 0, {}});
  tails_.clear();
  used_ = 0;
}

KeyClass KeyClassCache::classify(std::string_view key, const MaskingContext& context) {
  // Nothing to look up in a context without rules and names, or for a long key.
  const bool trivial = context.maskRules.empty() && context.sensitiveNames->empty();
  if (trivial || key.size() > kMaxCachedKey) return classifyKey(key, context);
  if (filledFor_ != context.classesKey || slots_.empty() || used_ >= kMaxUsed) {
    // Marked as filled for no context while it is emptied: a failed allocation in clear()
    // must not leave another context's classes looking valid.
    filledFor_ = 0;
    clear();
    filledFor_ = context.classesKey;
  }

  const KeyHead head = headOf(key);
  const auto size = static_cast<uint32_t>(key.size());
  const std::string_view tail = key.size() > kHeadSize ? key.substr(kHeadSize) : std::string_view();
  for (size_t i = hashKey(key, head.first, head.second) & (kSlots - 1);;
       i = (i + 1) & (kSlots - 1)) {
    Slot& slot = slots_[i];
    if (slot.keySize == kUnused) {
      // The class and the tail first, the slot last: after a failed allocation no slot points
      // at tail bytes that are not there.
      const KeyClass keyClass = classifyKey(key, context);
      const auto tailOffset = static_cast<uint32_t>(tails_.size());
      tails_.append(tail);
      slot = {head, size, tailOffset, keyClass};
      ++used_;
      return slot.keyClass;
    }
    if (slot.keySize == size && slot.head.first == head.first && slot.head.second == head.second &&
        (tail.empty() || std::string_view(tails_).substr(slot.tailOffset, tail.size()) == tail)) {
      return slot.keyClass;
    }
  }
}

}  // namespace tv::masking
