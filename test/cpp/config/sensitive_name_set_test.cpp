/*
 * Checks that a SensitiveNameSet finds its names as runs of bytes anywhere inside a key, not just
 * as whole keys. Hand-picked keys cover near misses and overlapping starts, and a random
 * comparison with std::string::find covers the combinations nobody listed. The rest pins down the
 * edge cases: duplicate names, the empty name, the empty set, and sets that were copied or moved.
 */
#include "config/sensitive_name_set.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tv::config {
namespace {

// Duplicates are dropped in favour of the first occurrence, and the empty string counts as a name
// like the others.
TEST(SensitiveNameSet, KeepsEachNameOnceInFirstOrder) {
  SensitiveNameSet set({"token", "password", "token", "", "password", ""});
  EXPECT_EQ(set.names(), (std::vector<std::string>{"token", "password", ""}));
}

TEST(SensitiveNameSet, FindsNamesAnywhereInTheKey) {
  SensitiveNameSet set({"card", "password", "ssn", "cvv", "pin", "passphrase"});
  struct Case {
    std::string key;
    bool sensitive;
  };
  // In "passpassword" the first four bytes begin two of the names and then fail, so the search
  // must start again and match at offset 4. "spinach" is a hit because it contains "pin".
  const Case cases[] = {
      {"card", true},
      {"creditcard", true},
      {"card_no", true},
      {"cards", true},
      {"xxcar", false},
      {"car", false},
      {"userpassword", true},
      {"passwor", false},
      {"passphras", false},
      {"my-passphrase", true},
      {"pass", false},
      {"ssn", true},
      {"sn", false},
      {"", false},
      {"xcvvx", true},
      {"cv", false},
      {"pi", false},
      {"spinach", true},
      {"ppassword", true},
      {"passpassword", true},
      {"\xc3\xa9ssn", true},
      {"name", false},
      {"cardinal\xce\xb1", true},
      {"ca\0rd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(set.anyContainedIn(c.key), c.sensitive) << c.key;
}

TEST(SensitiveNameSet, NamesSharingAFirstByteAreAllTried) {
  // "pin" fails at "pi" + "x"; the later candidate "pixel" must still be tried at that spot.
  SensitiveNameSet set({"pin", "pixel", "pi\xc3\xa9"});
  EXPECT_TRUE(set.anyContainedIn("apixel"));
  EXPECT_TRUE(set.anyContainedIn("api\xc3\xa9"));
  // The key ends one byte before "pixel" would be complete; a candidate may not match past the
  // end.
  EXPECT_FALSE(set.anyContainedIn("apixe"));
  EXPECT_FALSE(set.anyContainedIn("api"));
}

// Against the plain definition: some name is a substring of the key.
TEST(SensitiveNameSet, AgreesWithSubstringSearchOnRandomKeys) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const auto randomText = [&](size_t maxLength) {
    std::string text(random() % (maxLength + 1), ' ');
    // Four possible bytes, one of them not ASCII, make hits and shared beginnings frequent in such
    // short texts.
    for (char& c : text) c = "abc\xc3"[random() % 4];
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> names;
    for (int n = 1 + random() % 5; n > 0; --n) names.push_back(randomText(4));
    // An empty name makes the answer true for all keys, so it may stay in just one round of four.
    // Removing it can leave no names, which must then match nothing.
    if (round % 4 != 0) std::erase(names, "");
    const SensitiveNameSet set(names);
    for (int k = 0; k < 50; ++k) {
      const std::string key = randomText(10);
      bool expected = false;
      for (const std::string& name : names) expected |= key.find(name) != std::string::npos;
      ASSERT_EQ(set.anyContainedIn(key), expected) << "key " << key;
    }
  }
}

// The two words differ in the last byte alone, 0x82 against 0x83, and the two forms of sigma are
// not treated as equal.
TEST(SensitiveNameSet, NonAsciiNamesMatchAsBytes) {
  SensitiveNameSet set({"\xcf\x83\xce\xbf\xcf\x82"});  // σος
  EXPECT_TRUE(set.anyContainedIn("x\xcf\x83\xce\xbf\xcf\x82"));
  EXPECT_FALSE(set.anyContainedIn("\xcf\x83\xce\xbf\xcf\x83"));  // σοσ
}

TEST(SensitiveNameSet, TheEmptyNameIsInEveryKey) {
  SensitiveNameSet set({"password", ""});
  EXPECT_TRUE(set.anyContainedIn(""));
  EXPECT_TRUE(set.anyContainedIn("id"));
}

TEST(SensitiveNameSet, EmptySetMatchesNothing) {
  // The shared empty set is one object for all callers. It differs from a set holding the empty
  // name, which matches even an empty key.
  const SensitiveNameSet& empty = SensitiveNameSet::emptySet();
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(&empty, &SensitiveNameSet::emptySet());
  EXPECT_FALSE(empty.anyContainedIn(""));
  EXPECT_FALSE(empty.anyContainedIn("password"));
  EXPECT_FALSE(SensitiveNameSet().anyContainedIn("password"));
}

TEST(SensitiveNameSet, SurvivesCopyAndMove) {
  // One short and one long name, because strings of different length may be stored differently: a
  // set that pointed into the storage of the original would fail after the copy or the move.
  SensitiveNameSet original({"secret", "a-very-long-sensitive-name-beyond-small-buffers"});
  SensitiveNameSet copy = original;
  SensitiveNameSet moved = std::move(original);
  for (const SensitiveNameSet* set : {&copy, &moved}) {
    EXPECT_TRUE(set->anyContainedIn("topsecret"));
    EXPECT_TRUE(set->anyContainedIn("x-a-very-long-sensitive-name-beyond-small-buffers"));
    EXPECT_FALSE(set->anyContainedIn("secre"));
  }
}

}  // namespace
}  // namespace tv::config
