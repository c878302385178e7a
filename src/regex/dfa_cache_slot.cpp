#include "regex/dfa_cache_slot.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace tv::regex {

namespace {

// The numbers given back, reused lowest first so that the threads' arrays stay short.
struct SlotPool {
  std::mutex mutex;
  std::vector<uint32_t> free;  // a heap with the lowest on top
  uint32_t next = 0;
};

// Never destroyed: a program of static storage duration may give its number back after the
// pool would have been destroyed.
SlotPool& pool() {
  static SlotPool* const instance = new SlotPool;
  return *instance;
}

uint32_t takeFromPool() {
  SlotPool& slots = pool();
  const std::lock_guard<std::mutex> lock(slots.mutex);
  if (slots.free.empty()) return slots.next++;
  std::pop_heap(slots.free.begin(), slots.free.end(), std::greater<>());
  const uint32_t slot = slots.free.back();
  slots.free.pop_back();
  return slot;
}

void giveBack(uint32_t slot) {
  if (slot == DfaCacheSlot::kNone) return;
  SlotPool& slots = pool();
  const std::lock_guard<std::mutex> lock(slots.mutex);
  slots.free.push_back(slot);
  std::push_heap(slots.free.begin(), slots.free.end(), std::greater<>());
}

}  // namespace

DfaCacheSlot& DfaCacheSlot::operator=(DfaCacheSlot&& other) noexcept {
  if (this != &other) giveBack(slot_.exchange(other.slot_.exchange(kNone)));
  return *this;
}

DfaCacheSlot::~DfaCacheSlot() {
  giveBack(slot_.load(std::memory_order_relaxed));
}

uint32_t DfaCacheSlot::take() const {
  const uint32_t taken = takeFromPool();
  uint32_t expected = kNone;
  if (slot_.compare_exchange_strong(expected, taken, std::memory_order_acq_rel)) return taken;
  giveBack(taken);  // another thread took one first
  return expected;
}

}  // namespace tv::regex
