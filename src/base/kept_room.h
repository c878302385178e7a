#pragma once
// Buffers kept from call to call keep the room they grew to, so that calls after the first few
// allocate nothing. Each gives its room back after a call far larger than usual, so that one
// huge entry does not pin its memory for the life of the thread: by this one rule, with bounds
// of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tv {

// How many bytes of room a buffer may keep after a call that used some of it: all of it up to
// `always`; beyond that, up to `usedFactor` times what the call used, and never more than
// `most`.
struct KeptRoom {
  size_t always;
  size_t most;
  size_t usedFactor = 0;

  // A bound of its own, whatever a call used.
  static constexpr KeptRoom upTo(size_t bytes) { return {bytes, bytes}; }
  // Up to `factor` times what a call used.
  static constexpr KeptRoom timesUsed(size_t factor) { return {0, SIZE_MAX, factor}; }

  constexpr bool allows(size_t roomBytes, size_t usedBytes) const {
    const size_t byUse =
        usedFactor != 0 && usedBytes <= most / usedFactor ? usedFactor * usedBytes : most;
    return roomBytes <= std::max(always, byUse);
  }
};

// Gives back the room of `buffer` (a std::string or std::vector) when `kept` does not allow it
// after a call that used `usedItems` of its items.
template <typename Buffer>
void keepRoom(Buffer& buffer, KeptRoom kept, size_t usedItems = 0) {
  constexpr size_t kItem = sizeof(typename Buffer::value_type);
  if (!kept.allows(buffer.capacity() * kItem, usedItems * kItem)) Buffer().swap(buffer);
}

}  // namespace tv
