#include "masking/key_class_cache.h"

namespace tv::masking {

namespace {

// A power of two; the table is emptied once it is half full, which bounds its memory.
constexpr size_t kSlots = 4096;
constexpr size_t kMaxUsed = kSlots / 2;
// Longer keys are classified every time rather than stored.
constexpr size_t kMaxCachedKey = 128;

uint64_t hashKey(std::string_view key) {
  uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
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
