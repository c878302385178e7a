#include "masking/recent_key_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace tv::masking {
namespace {

const KeyClass kSensitive{KeyClass::Kind::Sensitive, nullptr};

// Rows are kept for depth % 4: a key's class does not depend on its depth, so what a row finds
// for a key met four levels away is still right.
TEST(RecentKeyClasses, FindsAKeyOnlyAtItsPlaceInTheRowOfItsDepth) {
  RecentKeyClasses recent;
  EXPECT_EQ(recent.find(1, 0, "password"), nullptr);
  recent.remember(1, 0, "password", kSensitive);
  recent.remember(1, 1, "user", KeyClass{});
  const KeyClass* found = recent.find(1, 0, "password");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->kind, KeyClass::Kind::Sensitive);
  ASSERT_NE(recent.find(1, 1, "user"), nullptr);
  EXPECT_EQ(recent.find(1, 1, "user")->kind, KeyClass::Kind::Ordinary);
  // Another key, another place, another depth, or a key that only starts the same.
  for (auto [depth, position, key] :
       {std::tuple{1, 0, "passwore"}, std::tuple{1, 1, "password"}, std::tuple{2, 0, "password"},
        std::tuple{1, 0, "pass"}, std::tuple{1, 0, "password1"}, std::tuple{1, 2, "user"}}) {
    EXPECT_EQ(recent.find(depth, position, key), nullptr) << depth << position << key;
  }
  ASSERT_NE(recent.find(5, 0, "password"), nullptr);
  EXPECT_EQ(recent.find(5, 0, "password")->kind, KeyClass::Kind::Sensitive);
}

TEST(RecentKeyClasses, ALaterObjectReplacesWhatItsPlacesHeld) {
  RecentKeyClasses recent;
  recent.remember(3, 0, "a", kSensitive);
  recent.remember(3, 0, "b", KeyClass{});
  EXPECT_EQ(recent.find(3, 0, "a"), nullptr);
  ASSERT_NE(recent.find(3, 0, "b"), nullptr);
  EXPECT_EQ(recent.find(3, 0, "b")->kind, KeyClass::Kind::Ordinary);
}

TEST(RecentKeyClasses, AKeyTooLongToKeepEndsTheRow) {
  RecentKeyClasses recent;
  recent.remember(0, 0, "a", kSensitive);
  recent.remember(0, 1, "b", kSensitive);
  const std::string longKey(100, 'k');
  recent.remember(0, 1, longKey, kSensitive);
  recent.remember(0, 2, "c", kSensitive);  // beyond what the row holds now: not kept
  EXPECT_NE(recent.find(0, 0, "a"), nullptr);
  EXPECT_EQ(recent.find(0, 1, "b"), nullptr);
  EXPECT_EQ(recent.find(0, 1, longKey), nullptr);
  EXPECT_EQ(recent.find(0, 2, "c"), nullptr);
}

}  // namespace
}  // namespace tv::masking
