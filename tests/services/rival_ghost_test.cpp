// The paced ghost: the same car and seed give the same race; it pulls away, holds its pace
// and crosses the line; a better car is faster. It drives the best car the player could own
// at their progress, paced from that car's tuning.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "profile/profile_keys.h"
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

// Progress (cities completed, cars owned) -> the paced driver's car and its pace. The gate
// opens car n after 2 x (n - 1) cities; the video car (14) and the wheel car (18) come only
// from owning them; cars 14 and 15 are slower than 13.
TEST(PacedGhost, DrivesTheBestCarThePlayerCouldOwnAtTheirProgress) {
  struct Case {
    int completed;
    std::set<int> owned;
    int car;
    float cruise_kmh, pull_away_s;
  };
  const Case cases[] = {
      {0, {1}, 1, 175.0f, 7.01f},    {-3, {}, 1, 175.0f, 7.01f},     {1, {1}, 1, 175.0f, 7.01f},
      {2, {1}, 2, 182.5f, 6.97f},    {10, {1}, 6, 212.5f, 7.09f},    {11, {1, 2}, 6, 212.5f, 7.09f},
      {24, {1}, 13, 265.0f, 7.72f},  {26, {1}, 13, 265.0f, 7.72f},   {28, {1}, 13, 265.0f, 7.72f},
      {30, {1}, 16, 287.5f, 8.06f},  {32, {1}, 17, 295.0f, 8.18f},   {34, {1}, 17, 295.0f, 8.18f},
      {200, {1}, 17, 295.0f, 8.18f}, {34, {1, 18}, 18, 302.5f, 8.30f}, {0, {1, 3}, 3, 190.0f, 6.97f},
      {0, {1, 14}, 14, 197.5f, 7.58f},
      // Car 4 and the video car share a top speed; car 4 pulls away harder.
      {6, {1, 14}, 4, 197.5f, 7.00f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("completed " + std::to_string(c.completed) + ", owns " + std::to_string(c.owned.size()));
    const int car = rival_ghost::paced_car(c.completed, [&](int n) { return c.owned.count(n) > 0; });
    EXPECT_EQ(car, c.car);
    const rival_ghost::CarPace& p = rival_ghost::car_pace(car);
    EXPECT_NEAR(p.cruise_kmh, c.cruise_kmh, 0.05f);  // the ratios are given to four places
    EXPECT_NEAR(p.pull_away_s, c.pull_away_s, 0.01f);
    EXPECT_FLOAT_EQ(rival_ghost::paced_top_speed_kmh(car), p.cruise_kmh);
  }
}

// The same from the profile, as the rematch of a race whose network rival has gone reads it.
TEST(PacedGhost, ReadsProgressAndOwnershipFromTheProfile) {
  namespace k = profile::keys;
  struct Case {
    int open;             // highest open city; 0 = not stored
    const char* owned;    // nullptr = not stored
    int car;
  };
  const Case cases[] = {
      {0, nullptr, 1},
      {11, nullptr, 6},
      {11, "100000000000000001", 18},
      {1, "101000000000000000", 3},
      {35, "1", 17},
  };
  for (const Case& c : cases) {
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    if (c.open) profile::set(k::kacinciharitaacik, c.open);
    if (c.owned) profile::set(k::hangiarabalaracik, c.owned);
    EXPECT_EQ(rival_ghost::paced_car_from_profile(), c.car) << c.open;
  }
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
}

// The pace follows the tuning: a car's rated top speed is 200 km/h over its sixth gear's
// ratio, its launch the first gear's pull; a damaged document is said, not guessed at.
TEST(PacedGhost, PaceComesFromTheCarsTuning) {
  const rival_ghost::CarPace base = rival_ghost::pace_from_tuning({3.0f, 1.0f, 0.05307f});
  EXPECT_FLOAT_EQ(base.rated_kmh, 200);
  EXPECT_NEAR(base.launch_ms2, 9.376f, 0.01f);
  EXPECT_FLOAT_EQ(base.cruise_kmh, 175);
  // Half the sixth-gear ratio: twice the top speed, a stronger launch; less drag, a weaker one.
  const rival_ghost::CarPace fast = rival_ghost::pace_from_tuning({1.5f, 0.5f, 0.05307f});
  EXPECT_FLOAT_EQ(fast.rated_kmh, 400);
  EXPECT_GT(fast.launch_ms2, base.launch_ms2);
  EXPECT_LT(rival_ghost::pace_from_tuning({3.0f, 1.0f, 0.04f}).launch_ms2, base.launch_ms2);
  // Figures no car has stand for the first car's.
  EXPECT_FLOAT_EQ(rival_ghost::pace_from_tuning({3.0f, 0.0f, 0.05f}).rated_kmh, 200);

  struct Case {
    const char* json;
    bool damaged;
  };
  const Case cases[] = {
      {R"({"cars":[{"car":2,"gearratios":[2,1.5,1.2,1,0.8,0.5],"drag":0.04}]})", false},
      {R"({"base_gearratios":[3,2,1.5,1.3,1.1,1],"cars":[]})", false},
      {"not json", true},
      {R"([1,2])", true},
      {R"({"cars":{}})", true},
      {R"({"cars":[{"gearratios":[1,1,1,1,1,1]}]})", true},
      {R"({"cars":[{"car":3,"gearratios":[1,1]}]})", true},
      {R"({"cars":[{"car":3,"drag":"x"}]})", true},
      {R"({"cars":[{"car":3,"drag":-1}]})", true},
      {R"({"base_gearratios":[3,2],"cars":[]})", true},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto figures = rival_ghost::car_figures_from(c.json, &error);
    EXPECT_EQ(!error.empty(), c.damaged) << c.json << ": " << error;
    ASSERT_EQ(figures.size(), 19u);
  }
  const auto one = rival_ghost::car_figures_from(cases[0].json);
  EXPECT_FLOAT_EQ(rival_ghost::pace_from_tuning(one[2]).rated_kmh, 400);
  EXPECT_FLOAT_EQ(rival_ghost::pace_from_tuning(one[5]).rated_kmh, 200);  // not listed: the base set
}

}  // namespace
}  // namespace nl::game
