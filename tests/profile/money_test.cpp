// The one money path: int32 saturation at both ends, for any int64 amount, and the stored
// balance written through.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/prefs/prefs.h"
#include "profile/money.h"
#include "profile/profile_keys.h"

namespace {

using namespace nl::game::profile;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kBig = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmall = std::numeric_limits<std::int64_t>::min();

TEST(Money, SaturatingArithmeticTable) {
  struct Case {
    std::int32_t value;
    std::int64_t delta;
    std::int32_t sum, difference;
  };
  const Case cases[] = {
      {100, 544, 644, -444},
      {kMax - 10, 544, kMax, kMax - 554},
      {kMin + 10, 544, kMin + 554, kMin},
      {-50, 20, -30, -70},
      {0, kBig, kMax, kMin},     // no overflow inside the helper, even at the int64 ends
      {0, kSmall, kMin, kMax},
      {kMax, -1, kMax - 1, kMax},
      {kMin, 1, kMin + 1, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " and " + std::to_string(c.delta));
    EXPECT_EQ(saturating_add(c.value, c.delta), c.sum);
    EXPECT_EQ(saturating_sub(c.value, c.delta), c.difference);
  }
}

TEST(Money, AddAndSubtractWriteTheStoredBalance) {
  nl::Prefs::clear();
  EXPECT_EQ(add_money(250), 250);  // an absent balance reads 0
  EXPECT_EQ(get(keys::money), 250);
  EXPECT_EQ(subtract_money(300), -50);
  EXPECT_EQ(get(keys::money), -50);
  set(keys::money, kMax - 5);
  EXPECT_EQ(add_money(4LL * 544), kMax);
  EXPECT_EQ(get(keys::money), kMax);
  set(keys::money, kMin + 5);
  EXPECT_EQ(subtract_money(10), kMin);
  EXPECT_EQ(get(keys::money), kMin);
  nl::Prefs::clear();
}

}  // namespace
