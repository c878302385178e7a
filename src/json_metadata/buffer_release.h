#pragma once
// How much room the per-thread buffers of the JSON-metadata calls keep (base/kept_room.h): a
// text up to 1 MiB, a node or index list up to 16 Ki items.

#include <cstddef>

#include "base/kept_room.h"

namespace tv::json_metadata {

inline constexpr KeptRoom kKeptBytes = KeptRoom::upTo(1024 * 1024);

template <typename List>
inline constexpr KeptRoom kKeptItems = KeptRoom::upTo(16 * 1024 *
                                                      sizeof(typename List::value_type));

}  // namespace tv::json_metadata
