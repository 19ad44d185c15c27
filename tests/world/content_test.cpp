// The world's content tables: a road file the road streaming or the lane changes cannot work
// with is refused, and the built-in layout kept.
#include <gtest/gtest.h>

#include <sstream>

#include "world/world_content.h"

using nl::game::world_content_from;
using nl::game::WorldContent;

// Passes small JSON road files to world_content_from and checks whether their values are taken or
// the built-in layout is kept. Each case runs through the same checks, and its taken flag picks
// the last ones. A final call with no files at all must give the built-in lanes and a pool of 18.
TEST(WorldContent, RoadFilesThatBreakTheStreamingOrTheLaneLimitsAreRefused) {
  const WorldContent built_in;
  struct Case {
    const char* what;
    const char* json;
    bool taken;
  };
  const Case cases[] = {
      {"the shipped layout, lanes nudged", R"({"lanes": [291.5, 295.0, 298.5, 302.0], "segment_count": 20})", true},
      {"wider shoulders", R"({"shoulder_left": 1.4})", true},
      {"too few segments", R"({"segment_count": 12})", false},
      {"one segment too many", R"({"segment_count": 21})", false},
      {"other segment spacing", R"({"segment_length": 200.0})", false},
      {"road elsewhere in x", R"({"road_x": 0.0})", false},
      {"leftmost lane right of 294", R"({"lanes": [294.5, 297.8, 301.1, 304.4]})", false},
      {"rightmost lane left of 300", R"({"lanes": [288.0, 294.5, 296.0, 299.5]})", false},
      {"second lane at 294", R"({"lanes": [290.7, 294.0, 297.3, 300.6]})", false},
  };
  for (const Case& c : cases) {
    std::istringstream world(c.json);
    const WorldContent w = world_content_from(&world, nullptr);
    // These three values hold for accepted and refused files alike, since no accepted case changes
    // them. They are what catches a wrongly accepted count, spacing or road position: a file with
    // 12 segments let through would show 12 here.
    EXPECT_EQ(w.segment_count, 20) << c.what;
    EXPECT_EQ(w.road.length, 216.0f) << c.what;
    EXPECT_EQ(w.road.origin_x, 200.0f) << c.what;
    if (c.taken) {
      // Either difference will do, because the first accepted case moves the lanes and the second
      // just the left shoulder.
      EXPECT_TRUE(w.road.lanes != built_in.road.lanes || w.road.shoulder_left != built_in.road.shoulder_left) << c.what;
    } else {
      EXPECT_EQ(w.road.lanes, built_in.road.lanes) << c.what;
      EXPECT_EQ(w.road.shoulder_left, built_in.road.shoulder_left) << c.what;
    }
  }
  // No files at all: the built-in tables, a full pool.
  const WorldContent none = world_content_from(nullptr, nullptr);
  EXPECT_EQ(none.road.lanes, built_in.road.lanes);
  EXPECT_EQ(none.pool.size(), 18u);
}
