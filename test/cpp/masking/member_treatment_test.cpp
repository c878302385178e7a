#include "masking/member_treatment.h"

#include <gtest/gtest.h>

#include "masking/size_limits.h"
#include "masking_test_config.h"

namespace tv::masking {
namespace {

using Kind = KeyClass::Kind;

TEST(MemberTreatment, KeyClassDecidesBeforeDepthAndOnlyRulesLookAtTheValue) {
  config::CompiledConfig config = testing::buildConfig({});
  config.settings.maxDepth = 2;
  const MaskingContext context = MaskingContext::masked(config);
  struct Case {
    Kind keyClass;
    uint64_t depth;
    bool isString;
    Treatment expected;
  } cases[] = {
      {Kind::Sensitive, 1, true, Treatment::Redact},
      {Kind::Sensitive, 9, false, Treatment::Redact},
      {Kind::MaskedByRule, 1, true, Treatment::MaskByRule},
      {Kind::MaskedByRule, 9, true, Treatment::MaskByRule},  // whatever the depth
      {Kind::MaskedByRule, 1, false, Treatment::Redact},
      {Kind::Ordinary, 2, false, Treatment::Walk},  // at maxDepth still walked
      {Kind::Ordinary, 3, true, Treatment::MarkDepth},
  };
  for (const Case& c : cases) {
    int kindReads = 0;
    const Treatment treatment = memberTreatment(c.keyClass, c.depth, context, [&] {
      ++kindReads;
      return c.isString;
    });
    EXPECT_EQ(treatment, c.expected) << static_cast<int>(c.keyClass) << " at " << c.depth;
    EXPECT_EQ(kindReads, c.keyClass == Kind::MaskedByRule ? 1 : 0);
  }
  EXPECT_EQ(valueTreatment(0, context), Treatment::Walk);
  EXPECT_EQ(valueTreatment(2, context), Treatment::Walk);
  EXPECT_EQ(valueTreatment(3, context), Treatment::MarkDepth);
}

TEST(SizeLimits, KeepTheFirstItemsAndCountTheRest) {
  struct Case {
    uint64_t count;
    uint32_t cap;
    uint32_t kept;
    uint64_t omitted;
  } cases[] = {
      {0, 3, 0, 0}, {3, 3, 3, 0}, {4, 3, 3, 1}, {5, 0, 0, 5}, {4294967295, 1000, 1000, 4294966295},
  };
  for (const Case& c : cases) {
    const LimitedCount limited = limitCount(c.count, c.cap);
    EXPECT_EQ(limited.kept, c.kept) << c.count;
    EXPECT_EQ(limited.omitted, c.omitted) << c.count;
  }
  EXPECT_EQ(itemsOmittedMarker(1), "[1 items omitted]");
  EXPECT_EQ(keysOmittedMarker(4294966295), "4294966295 keys omitted");
}

}  // namespace
}  // namespace tv::masking
