#include "masking/key_class_cache.h"

#include <cstring>

namespace tv::masking {

namespace {

// A power of two; the table is emptied once it is half full, which bounds its memory.
constexpr size_t kSlots = 4096;
constexpr size_t kMaxUsed = kSlots / 2;
// Longer keys are classified every time rather than stored.
constexpr size_t kMaxCachedKey = 128;

// Eight bytes at a time: a multiply-and-fold per word, the length mixed in.
uint64_t hashKey(std::string_view key) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  uint64_t hash = key.size() * kMultiplier;
  const char* p = key.data();
  size_t left = key.size();
  const auto mix = [&](uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  };
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    mix(word);
  }
  if (left > 0) {
    uint64_t word = 0;
    std::memcpy(&word, p, left);
    mix(word);
  }
  return hash;
}

}  // namespace

void KeyClassCache::clear() {
  slots_.assign(kSlots, Slot{});
  keys_.clear();
  used_ = 0;
}

KeyClass KeyClassCache::classify(std::string_view key, const MaskingContext& context) {
  // Nothing to look up in a context without rules and names, or for a long key.
  const bool trivial = context.maskRules.empty() && context.sensitiveNames->empty();
  if (trivial || key.size() > kMaxCachedKey) return classifyKey(key, context);
  if (!filledFor(context) || slots_.empty() || used_ >= kMaxUsed) {
    config_ = context.config;
    names_ = context.sensitiveNames;
    rules_ = context.maskRules.data();
    clear();
  }

  const uint64_t hash = hashKey(key);
  for (size_t i = hash & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    Slot& slot = slots_[i];
    if (!slot.used) {
      slot.hash = hash;
      slot.keyOffset = static_cast<uint32_t>(keys_.size());
      slot.keySize = static_cast<uint32_t>(key.size());
      slot.keyClass = classifyKey(key, context);
      slot.used = true;
      keys_.append(key);
      ++used_;
      return slot.keyClass;
    }
    if (slot.hash == hash && std::string_view(keys_).substr(slot.keyOffset, slot.keySize) == key) {
      return slot.keyClass;
    }
  }
}

}  // namespace tv::masking
