// The quick race writes the hand-over keys as the menu's city launch does.
#include "driving_fixture.h"
#include "profile/profile_keys.h"
#include "scenes/quick_race.h"

namespace nl::game::testing {
namespace {

TEST_F(DrivingTest, QuickRaceWritesTheCityLaunchKeys) {
  struct Case {
    int car, city, start, scene;
  };
  // The first three rows start at 0, where the city alone picks the scene. The last row passes a
  // start of 6 and expects city 1 to give scene 6.
  const Case cases[] = {{3, 2, 0, 5}, {18, 5, 0, 3}, {1, 6, 0, 4}, {7, 1, 6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.city);
    EXPECT_EQ(start_quick_race(c.car, c.city, c.start), 8);
    EXPECT_EQ(profile::get(profile::keys::multiplayeroyunmu), 0);
    // Reading 0 does not show that the key was written, since a default could give the same value.
    EXPECT_TRUE(profile::has(profile::keys::multiplayeroyunmu));
    EXPECT_EQ(profile::get(profile::keys::kacinciaraba), c.car);
    EXPECT_EQ(profile::get(profile::keys::kacincisehir), c.city);
    EXPECT_EQ(profile::get(profile::keys::kacinciharitaoynanan), c.city);
    EXPECT_EQ(profile::get(profile::keys::hangibolumyuklenecek), c.scene);
  }
}

TEST_F(DrivingTest, QuickRaceReachesTheDrivingSceneThroughTheLoadingScreen) {
  const int first = start_quick_race(12, 3, 0);
  ASSERT_TRUE(engine->scenes().load_scene_now(first));
  // At 60 frames a second this allows 20 simulated seconds, so a load that never finishes fails
  // the check below instead of hanging the test.
  for (int i = 0; i < 60 * 20 && engine->scenes().active_number() != 6; ++i) frames(1);
  ASSERT_EQ(engine->scenes().active_number(), 6);
  frames(2);
  ASSERT_NE(velocitytest::Instance, nullptr);
  EXPECT_EQ(velocitytest::Instance->kacinciaraba, 12);
}

}  // namespace
}  // namespace nl::game::testing
