// A frame always ends, whatever the time scale: the fixed steps of one frame are capped (the
// rest of its game time is dropped and counted), and a repeating timer far behind skips
// ahead instead of firing once for every period it missed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace nl;

namespace {

struct StepCounter : Component {
  int fixed = 0;
  int ticks = 0;
  void fixed_update() override { ++fixed; }
  void start() override {
    invoke_repeating([this] { ++ticks; }, 0.1f, 0.05f);
  }
};

class CatchUp : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().register_builder(1, [this](Scene& s) { counter = &s.create("c").add<StepCounter>(); });
    ASSERT_TRUE(engine.scenes().load_scene_now(1));
    engine.frame(1.0f / 60);
  }
  void TearDown() override { Time::set_time_scale(1); }
  Engine engine;
  StepCounter* counter = nullptr;
};

TEST_F(CatchUp, HugeTimeScalesRunAtMostTheCapAndCountTheRest) {
  struct Case {
    float scale;
    bool drops;
  };
  const Case cases[] = {
      {1.0f, false},  // the longest frame at scale 1 needs 5 steps: nothing is dropped
      {1.5f, false},
      {10.0f, true},
      {1e38f, true},
      {std::numeric_limits<float>::infinity(), true},  // taken as the largest float
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Time::set_time_scale(c.scale);
    EXPECT_TRUE(std::isfinite(Time::time_scale()));
    const auto dropped_before = engine.time().dropped_steps;
    for (int i = 0; i < 5; ++i) {
      const int before = counter->fixed;
      engine.frame(TimeState::max_delta);  // the longest frame there is
      EXPECT_LE(counter->fixed - before, TimeState::max_steps_per_frame);
      EXPECT_GE(counter->fixed - before, c.drops ? TimeState::max_steps_per_frame : 4);
      EXPECT_GE(engine.time().accumulator, 0.0);
      EXPECT_LT(engine.time().accumulator, TimeState::fixed_delta);
    }
    EXPECT_EQ(engine.time().dropped_steps > dropped_before, c.drops);
  }
  // Back at scale 1 the game runs as before.
  Time::set_time_scale(1);
  const int before = counter->fixed;
  for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
  EXPECT_NEAR(counter->fixed - before, 50, 1);
}

TEST_F(CatchUp, ARepeatingTimerFarBehindSkipsAheadAndKeepsTicking) {
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
  EXPECT_GT(counter->ticks, 0);
  // 1e37 s of game time in one frame: firing for every missed period would never end.
  Time::set_time_scale(1e38f);
  int before = counter->ticks;
  engine.frame(TimeState::max_delta);
  EXPECT_GE(counter->ticks - before, 1);
  EXPECT_LE(counter->ticks - before, 100);
  // At a time this large a period no longer changes the double: the timer still ends its
  // frame and fires once a frame.
  before = counter->ticks;
  for (int i = 0; i < 3; ++i) engine.frame(TimeState::max_delta);
  EXPECT_GE(counter->ticks - before, 3);
  EXPECT_LE(counter->ticks - before, 300);
}

}  // namespace
