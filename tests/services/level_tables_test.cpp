// The level tables: the shipped content and the reader's handling of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "services/AdmobAds.h"

using nl::game::AdmobAds;
using nl::game::level_tables;
using nl::game::LevelTables;
using nl::game::parse_level_tables;

namespace {

// Rated top speed of car n (km/h), as the driving controller computes it.
int rated_top_speed(int n) { return (n == 14 || n == 15 ? 90 : 190) + 10 * n; }

TEST(LevelTables, ShippedContentIsWinnableButTight) {
  const LevelTables& t = level_tables();
  ASSERT_GE(t.km.size(), 40u);
  ASSERT_EQ(t.km.size(), t.seconds.size());
  // Car 18 needs 34 cities completed: there must be cities left to play with it.
  EXPECT_GT(t.km.size(), 35u);
  for (size_t i = 0; i < t.km.size(); ++i) {
    SCOPED_TRACE("city " + std::to_string(i + 1));
    EXPECT_GT(t.km[i], 0);
    EXPECT_GT(t.seconds[i], 0);
    const double avg = t.km[i] * 3600.0 / t.seconds[i];  // km/h the limit asks for
    // Cars a player can have by city c: the gate allows car n after 2(n-1) completed cities.
    const int gate_car = std::min(18, static_cast<int>(i) / 2 + 1);
    int best = 0;  // cars 14 and 15 are slower than the ones before them
    for (int n = 1; n <= gate_car; ++n) best = std::max(best, rated_top_speed(n));
    // Never beyond what the best car allowed there can average, with room for traffic...
    EXPECT_LT(avg, 0.8 * best);
    // ...and never a stroll for the starting car.
    EXPECT_GT(avg, 0.5 * rated_top_speed(1));
    if (i > 0) {
      EXPECT_GE(t.km[i], t.km[i - 1]);  // goals never shrink
    }
  }
  // The first city is a short, forgiving drive.
  EXPECT_LE(t.km[0], 3);
}

TEST(LevelTables, LookupsNeverReadOutOfRange) {
  AdmobAds m;
  m.bolumkackm = {2, 3, 4};
  m.bolumsure = {60, 80, 100};
  struct Case {
    int city, km, s;
  };
  const Case cases[] = {{1, 2, 60}, {2, 3, 80}, {3, 4, 100}, {4, 4, 100}, {1000, 4, 100}, {0, 2, 60}, {-5, 2, 60},
                        {std::numeric_limits<int>::max(), 4, 100}, {std::numeric_limits<int>::min(), 2, 60}};
  for (const auto& c : cases) {
    EXPECT_EQ(m.bolumkmal(c.city), c.km) << c.city;
    EXPECT_EQ(m.bolumsureal(c.city), c.s) << c.city;
  }
  AdmobAds empty;
  EXPECT_EQ(empty.bolumkmal(1), 0);
  EXPECT_EQ(empty.bolumsureal(3), 0);
}

TEST(LevelTables, DamagedFilesStillGiveAPlayableTable) {
  std::string error;
  struct Case {
    const char* json;
    std::vector<int> km, s;
    bool error;
  };
  const Case cases[] = {
      {R"({"cities":[{"km":2,"seconds":60},{"km":3,"seconds":90}]})", {2, 3}, {60, 90}, false},
      {"not json", {5}, {150}, true},
      {R"({"cities":[]})", {5}, {150}, true},
      {R"([1,2,3])", {5}, {150}, true},
      // A broken city takes the one before it, so the numbering of the rest holds.
      {R"({"cities":[{"km":2,"seconds":60},{"km":-1,"seconds":90},{"km":4,"seconds":1.5},{"km":6,"seconds":200}]})",
       {2, 2, 2, 6},
       {60, 60, 60, 200},
       true},
      {R"({"cities":[{"km":"7","seconds":60}]})", {5}, {150}, true},
      {R"({"cities":[{"km":99999999,"seconds":60}]})", {5}, {150}, true},
  };
  for (const auto& c : cases) {
    error.clear();
    const LevelTables t = parse_level_tables(c.json, &error);
    EXPECT_EQ(std::vector<int>(t.km.begin(), t.km.end()), c.km) << c.json;
    EXPECT_EQ(std::vector<int>(t.seconds.begin(), t.seconds.end()), c.s) << c.json;
    EXPECT_EQ(!error.empty(), c.error) << c.json;
  }
}

}  // namespace
