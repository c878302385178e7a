#pragma once
// The per-thread buffers of the JSON-metadata calls keep their room from call to call; these
// sizes and the helper give it back after a call far larger than usual, so one huge entry does
// not pin its memory for the life of the thread.

#include <cstddef>

namespace tv::json_metadata {

inline constexpr size_t kKeptNodes = 16 * 1024;    // elements of node and index lists
inline constexpr size_t kKeptBytes = 1024 * 1024;  // bytes of text buffers

template <typename Buffer>
void releaseIfLarge(Buffer& buffer, size_t keep) {
  if (buffer.capacity() > keep) Buffer().swap(buffer);
}

}  // namespace tv::json_metadata
