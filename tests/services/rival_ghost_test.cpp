// The paced ghost: the same car and seed give the same race; it pulls away, holds its pace
// and crosses the line; a better car is faster.
#include <gtest/gtest.h>

#include "services/rival_ghost.h"

namespace nl::game {
namespace {

int finish_step(const std::vector<std::int32_t>& t) {
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] >= rival_ghost::kFinishZ) return static_cast<int>(i);
  return -1;
}

TEST(PacedGhost, SameSeedSameRaceAnotherSeedAnotherRace) {
  for (int car : {1, 9, 18}) {
    const auto a = rival_ghost::paced_timeline(car, 77);
    EXPECT_EQ(a, rival_ghost::paced_timeline(car, 77)) << car;
    EXPECT_NE(a, rival_ghost::paced_timeline(car, 78)) << car;
    ASSERT_GE(finish_step(a), 0) << car;
    EXPECT_GT(a.back(), rival_ghost::kFinishZ) << "rolls on past the line";
    for (std::size_t i = 1; i < a.size(); ++i) ASSERT_GE(a[i], a[i - 1]) << "never backs up";
    // At cruising speed a step covers about top speed x 0.5 s.
    const float top = rival_ghost::paced_top_speed_kmh(car) / 3.6f;
    const float late = static_cast<float>(a.back() - a[a.size() - 2]) / rival_ghost::kStepSeconds;
    EXPECT_NEAR(late, top, top * 0.08f) << car;
  }
  EXPECT_LT(finish_step(rival_ghost::paced_timeline(18, 5)), finish_step(rival_ghost::paced_timeline(1, 5)));
  EXPECT_EQ(rival_ghost::board_for(25), "rivalghost25");
}

}  // namespace
}  // namespace nl::game
