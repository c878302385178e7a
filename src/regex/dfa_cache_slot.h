#pragma once
// A small number per live program, by which each thread finds its lazy DFAs for the program in
// a plain array (lazy_dfa_cache.cpp). Taken on the first lazy search, given back when the
// program is destroyed, and then taken again by a later program: a thread tells its entry for
// an earlier holder of the number by the program id, which is never reused.

#include <atomic>
#include <cstdint>

namespace tv::regex {

class DfaCacheSlot {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  DfaCacheSlot() = default;
  // Programs move only while being compiled, before any search can see them.
  DfaCacheSlot(DfaCacheSlot&& other) noexcept : slot_(other.slot_.exchange(kNone)) {}
  DfaCacheSlot& operator=(DfaCacheSlot&& other) noexcept;
  DfaCacheSlot(const DfaCacheSlot&) = delete;
  DfaCacheSlot& operator=(const DfaCacheSlot&) = delete;
  ~DfaCacheSlot();

  // The number, taken on the first call; the same on every thread.
  uint32_t get() const {
    const uint32_t slot = slot_.load(std::memory_order_acquire);
    return slot != kNone ? slot : take();
  }

 private:
  uint32_t take() const;
  mutable std::atomic<uint32_t> slot_{kNone};
};

}  // namespace tv::regex
