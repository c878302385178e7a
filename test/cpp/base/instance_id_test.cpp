/*
 * Checks that a number belongs to one InstanceId object: copying gives the target a number unlike
 * the source's, while moving hands it over and leaves the source with another.
 */
#include "base/instance_id.h"

#include <gtest/gtest.h>

#include <utility>

namespace tv {
namespace {

TEST(InstanceId, ACopyIsAnotherObjectAndAMoveHandsTheNumberOn) {
  InstanceId first;
  InstanceId second;
  EXPECT_NE(first.value(), 0u);
  EXPECT_NE(first.value(), second.value());

  const InstanceId copy = first;
  EXPECT_NE(copy.value(), first.value());
  second = first;
  EXPECT_NE(second.value(), first.value());

  // Read before the move, which changes what first reports.
  const uint64_t number = first.value();
  InstanceId moved = std::move(first);
  EXPECT_EQ(moved.value(), number);
  EXPECT_NE(first.value(), number);  // the moved-from object is another one now
  InstanceId assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.value(), number);
  EXPECT_NE(moved.value(), number);
}

}  // namespace
}  // namespace tv
