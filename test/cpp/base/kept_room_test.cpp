/*
 * Exercises KeptRoom's yes-or-no answer on room and use, then keepRoom, which applies that answer
 * to a real container and empties it when its room is refused.
 */
#include "base/kept_room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tv {
namespace {

TEST(KeptRoom, AllowsRoomUpToItsBounds) {
  constexpr KeptRoom fixed = KeptRoom::upTo(100);
  constexpr KeptRoom byUse = KeptRoom::timesUsed(4);
  constexpr KeptRoom between{64, 1000, 4};
  struct Case {
    KeptRoom kept;
    size_t room;
    size_t used;
    bool allowed;
  };
  for (const Case& c : {
           // The between rows show the factor at work inside the two bounds: a use of 100 allows 4
           // * 100 = 400, while a use of 900 would give 3600 and is cut to 1000.
           Case{fixed, 100, 0, true},
           Case{fixed, 101, 500, false},
           Case{byUse, 40, 10, true},
           Case{byUse, 41, 10, false},
           Case{byUse, SIZE_MAX, SIZE_MAX / 2, true},  // four times that is past every size
           Case{between, 64, 0, true},                 // always kept
           Case{between, 65, 0, false},
           Case{between, 400, 100, true},  // four times the use
           Case{between, 401, 100, false},
           Case{between, 1000, 900, true},  // never beyond the most
           Case{between, 1001, 900, false},
       }) {
    EXPECT_EQ(c.kept.allows(c.room, c.used), c.allowed) << c.room << " after " << c.used;
  }
}

TEST(KeptRoom, GivesBackWhatItsBoundDoesNotAllowCountedInBytes) {
  std::vector<uint32_t> list;
  list.reserve(100);
  keepRoom(list, KeptRoom::upTo(100 * sizeof(uint32_t)));
  EXPECT_GE(list.capacity(), 100u);
  // At least 400 bytes are held against a bound of 396, so the list's storage goes.
  keepRoom(list, KeptRoom::upTo(99 * sizeof(uint32_t)));
  EXPECT_EQ(list.capacity(), 0u);

  std::string text(1000, 'x');  // a standard library may give it a little more room
  // The + 1 makes up for the division rounding down, so four times the use is at least the
  // capacity.
  keepRoom(text, KeptRoom::timesUsed(4), text.capacity() / 4 + 1);
  EXPECT_EQ(text.size(), 1000u);
  keepRoom(text, KeptRoom::timesUsed(4), 10);
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace tv
