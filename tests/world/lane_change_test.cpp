// Traffic lane changes: the random decision's and the horn decision's branches, the drift to
// the end of a change and the turn-signal blinking.
#include "platform/core/game_object.h"
#include "world_fixture.h"

using namespace worldtest;

namespace {

// Lane centres from left to right, 3.3 apart. A finished change moves a car a little over 3.25, so
// it stops slightly short of the next centre.
constexpr float kLane[4] = {292.05f, 295.35f, 298.65f, 301.95f};

// Tests here either call one decision or blink step directly, or write the state a decision would
// leave and let frames run it. Names ending in korna belong to the horn's change, which keeps its
// own car number, direction and flags beside those of the random change.
class LaneChange : public TrafficFixture {
 protected:
  void SetUp() override {
    TrafficFixture::SetUp();
    // With the player at z 0, the z given to put_on_road is also the car's distance ahead.
    player_body->set_position({kLane[1], 0, 0});
  }
  // Seeds the engine so that its next draws are exactly the listed ones, in order. Call it just
  // before the decision under test, since a draw taken in between would shift the list.
  void draws(std::initializer_list<int> r) {
    const std::uint64_t seed = seed_for_draws(r);
    // A seed of 0 means no seed gives this list. The ASSERT leaves only this helper, so the test
    // is marked failed but still runs on with the old random state.
    ASSERT_NE(seed, 0u);
    engine->random().set_seed(seed);
  }
  // Something in the neighbouring lane alongside car i (blocks that side probe).
  void block_side(int i, float side) {
    const Vec3 p = body(i)->position();
    // One lane pitch to the side at the same z: for a car at 295.35 and side -1 this is 292.05,
    // the centre of lane 0.
    obstacle({p.x + side * 3.3f, 0.5f, p.z});
  }
  // Something in car i's own lane, `ahead` units beyond its front point.
  void block_front(int i, float ahead) {
    const Vec3 p = body(i)->position();
    // The front point lies 1 beyond half the car's length. For a car 4 long and 25 ahead, the
    // obstacle's centre is 2 + 1 + 25 + 0.5 = 28.5 past the car's centre.
    obstacle({p.x, 0.5f, p.z + t->car_length(i) / 2 + 1.0f + ahead + 0.5f});
  }
  // Both flags are needed: the first says a change is running, the second that it has finished. A
  // completed change leaves them at false and true.
  bool random_started() const { return t->seritdegistiriliyormu && !t->seritdegistirmeislemi; }
  bool horn_started() const { return t->seritdegistiriliyormukorna && !t->seritdegistirmeislemikorna; }
};

}  // namespace

// Both limits are exclusive: 60 and 150 are refused, while 60.5 is accepted.
TEST_F(LaneChange, RandomDecisionOnlyConsidersCarsBetween60And150Ahead) {
  for (float dz : {30.0f, 60.0f, 150.0f, 180.0f}) {
    put_on_road(4, kLane[1], dz, 20);
    t->seritdegistirmeilk = false;
    t->seritdegistirme();
    EXPECT_FALSE(random_started()) << dz;
    // The decision raises this flag even when no car qualifies. The first frame of a change uses
    // it to record the starting x and then clears it.
    EXPECT_TRUE(t->seritdegistirmeilk);
  }
  put_on_road(4, kLane[1], 60.5f, 20);
  draws({2});
  t->seritdegistirme();
  EXPECT_TRUE(random_started());
  EXPECT_EQ(t->hangiaracserit, 4);
}

TEST_F(LaneChange, RandomDecisionBranches) {
  struct Case {
    const char* what;
    int lane;
    int r;  // 0..5 left first, 6..9 right first
    bool block_left, block_right, block_ahead;
    int expect;  // -1 left, +1 right, 0 nothing
  };
  // A road edge and a taken lane are treated differently. Draw 3 in lane 0 has no lane to the left
  // and ends the decision, while draw 5 in lane 1 finds lane 0 taken and tries lane 2 instead.
  const Case cases[] = {
      {"left first, free", 1, 3, false, false, false, -1},
      {"left first from the leftmost lane does not fall back", 0, 3, false, false, false, 0},
      {"left first, left taken: right", 1, 5, true, false, false, 1},
      {"left first, both sides taken", 1, 0, true, true, false, 0},
      {"left first, left taken, rightmost lane", 3, 1, true, false, false, 0},
      {"something 25 ahead", 1, 3, false, false, true, 0},
      {"right first, free", 2, 7, false, false, false, 1},
      {"right first from the rightmost lane does not fall back", 3, 9, false, false, false, 0},
      {"right first, right taken: left", 2, 6, false, true, false, -1},
      {"right first, right taken, leftmost lane", 0, 8, false, true, false, 0},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh scene, so obstacles and change flags from the case before cannot
    // affect it. The pointer t has to be looked up again afterwards.
    build({false, false, true, 0});
    frames(1);
    t = find("trafikolusturma")->get<trafikolusturma>();
    // Without its timers, the direct call below is the only decision made.
    t->cancel_invokes();
    put_on_road(9, kLane[c.lane], 100.0f, 20);
    if (c.block_left) block_side(9, -1);
    if (c.block_right) block_side(9, 1);
    if (c.block_ahead) block_front(9, 25);
    draws({c.r});
    t->seritdegistirme();
    EXPECT_EQ(random_started(), c.expect != 0) << c.what;
    if (c.expect != 0) {
      EXPECT_EQ(t->hangiaracserit, 9) << c.what;
      EXPECT_EQ(t->seritsolsag, c.expect > 0) << c.what;
    }
  }
}

TEST_F(LaneChange, RandomPassGoesOnToTheNextCarAndStopsAtTheFirstStart) {
  put_on_road(2, kLane[0], 90.0f, 20);   // left first from the leftmost lane: nothing
  put_on_road(5, kLane[2], 110.0f, 20);  // left first: goes left
  put_on_road(8, kLane[0], 140.0f, 20);  // never reached
  // Cars in range take one draw each, in index order: car 2 gets 1, car 5 gets 4, and the 0 is
  // left over for car 8.
  draws({1, 4, 0});
  t->seritdegistirme();
  EXPECT_TRUE(random_started());
  EXPECT_EQ(t->hangiaracserit, 5);
  EXPECT_FALSE(t->seritsolsag);
  // While it runs, the next decision does nothing.
  t->hangiaracserit = 5;
  // Car 8 is now in range with a lane on either side, so it would be a candidate if the running
  // change did not stop the pass.
  put_on_road(8, kLane[1], 100.0f, 20);
  t->seritdegistirme();
  EXPECT_EQ(t->hangiaracserit, 5);
}

TEST_F(LaneChange, HornDecisionBranches) {
  struct Case {
    const char* what;
    int lane;
    int r;
    bool block_left, block_right;
    float ahead;  // something this far beyond the front point; 0: nothing
    int expect;
  };
  // The clearance needed ahead depends on the direction: 20 to go left first, 30 to go right, also
  // when right is only the fallback. An obstacle at 25 therefore allows the first case and refuses
  // the second, and one at 15 refuses both.
  const Case cases[] = {
      {"left first needs only 20 clear ahead", 1, 2, false, false, 25, -1},
      {"right first needs 30 clear ahead", 2, 8, false, false, 25, 0},
      {"left first, 15 ahead: blocked both ways", 1, 2, false, false, 15, 0},
      {"left first from the leftmost lane", 0, 4, false, false, 0, 0},
      {"left first, left taken: right", 1, 5, true, false, 0, 1},
      {"left first, left taken, 25 ahead: stop", 1, 5, true, false, 25, 0},
      {"left first, both sides taken", 1, 0, true, true, 0, 0},
      {"right first, free", 1, 6, false, false, 0, 1},
      {"right first from the rightmost lane", 3, 9, false, false, 0, 0},
      {"right first, right taken: left", 2, 7, false, true, 0, -1},
      {"right first, right taken, leftmost lane", 0, 7, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    build({false, false, true, 0});
    frames(1);
    t = find("trafikolusturma")->get<trafikolusturma>();
    t->cancel_invokes();
    // At 40 ahead the random decision would pass this car over; the horn has no such lower limit
    // at 60.
    put_on_road(11, kLane[c.lane], 40.0f, 20);
    if (c.block_left) block_side(11, -1);
    if (c.block_right) block_side(11, 1);
    if (c.ahead > 0) block_front(11, c.ahead);
    draws({c.r});
    t->kornaserit(11);
    // The car number is stored even when the horn starts no change.
    EXPECT_EQ(t->hangiaracseritkorna, 11) << c.what;
    EXPECT_EQ(horn_started(), c.expect != 0) << c.what;
    if (c.expect != 0) {
      EXPECT_EQ(t->seritsolsagkorna, c.expect > 0) << c.what;
    }
  }
}

TEST_F(LaneChange, HornIsIgnoredWhileBusyAndForTheRandomChangesCar) {
  put_on_road(0, kLane[1], 40.0f, 20);
  put_on_road(3, kLane[2], 60.0f, 20);
  put_on_road(6, kLane[1], 90.0f, 20);
  // At the start of a run the random change's car is 0: the horn cannot move car 0.
  t->kornaserit(0);
  EXPECT_FALSE(horn_started());
  EXPECT_EQ(t->hangiaracseritkorna, 0);
  // Draw 7 means right first, and car 3 in lane 2 still has lane 3 on its right.
  draws({7});
  t->kornaserit(3);
  ASSERT_TRUE(horn_started());
  EXPECT_EQ(t->hangiaracseritkorna, 3);
  // Busy: another horn changes nothing.
  t->kornaserit(6);
  EXPECT_EQ(t->hangiaracseritkorna, 3);
  // A horn at something that is not a pool car is harmless.
  t->seritdegistirmeislemikorna = true;
  // With the flags back at idle, the busy check cannot be what turns car 42 away.
  t->seritdegistiriliyormukorna = false;
  t->kornaserit(42);
  EXPECT_FALSE(horn_started());
}

TEST_F(LaneChange, ChangeDriftsToJustPastThreeAndAQuarterThenStops) {
  for (bool right : {true, false}) {
    build({false, false, true, 0});
    frames(1);
    t = find("trafikolusturma")->get<trafikolusturma>();
    t->cancel_invokes();
    put_on_road(4, kLane[1], 100.0f, 20);
    player_body->set_velocity({0, 0, 20});
    // These fields are what a decision would leave behind: the car, the direction, running, not
    // finished, and the starting x still to be recorded.
    t->hangiaracserit = 4;
    t->seritsolsag = right;
    t->seritdegistiriliyormu = true;
    t->seritdegistirmeislemi = false;
    t->seritdegistirmeilk = true;
    // Lit by hand so that the lamp checks at the end show that finishing a change switches it off.
    lamp_object(4, right ? trafikolusturma::kLampSignalRight : trafikolusturma::kLampSignalLeft)->set_active(true);
    const float start = body(4)->position().x;
    int n = 0;
    // The cap of 600 frames, 10 seconds at 60 a second, turns a change that never ends into a
    // failure instead of a hang.
    for (; n < 600 && t->seritdegistiriliyormu; ++n) {
      frames(1);
      if (n == 0) {
        EXPECT_FLOAT_EQ(t->ilkxkonumseritdegistirme, start);
        EXPECT_FALSE(t->seritdegistirmeilk);
      }
      if (t->seritdegistiriliyormu) {
        EXPECT_EQ(t->sinyalvarmi, right ? trafikolusturma::kSignalRight : trafikolusturma::kSignalLeft);
      }
      // From rest the sideways speed passes 0.9 at the 22nd frame (n counts from 0).
      if (n == 20) {
        EXPECT_LT(std::abs(body(4)->velocity().x), 0.9f);
      }
      if (n == 21) {
        EXPECT_GT(std::abs(body(4)->velocity().x), 0.9f);
      }
    }
    ASSERT_FALSE(t->seritdegistiriliyormu) << "the change never ended";
    // The sign makes the distance positive for both directions.
    const float moved = (body(4)->position().x - start) * (right ? 1.0f : -1.0f);
    EXPECT_GT(moved, 3.25f);
    // Going right from 295.35, the car stops between 298.60 and 298.63, just short of the lane
    // centre at 298.65.
    EXPECT_LT(moved, 3.25f + 0.03f);  // just past, not snapped to a lane
    EXPECT_EQ(body(4)->velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(body(4)->velocity().z, 20.0f);
    EXPECT_TRUE(t->seritdegistirmeislemi);
    EXPECT_EQ(t->sinyalvarmi, trafikolusturma::kSignalNone);
    EXPECT_FALSE(t->sinyalleracikmi);
    EXPECT_FALSE(lamp(4, trafikolusturma::kLampSignalLeft));
    EXPECT_FALSE(lamp(4, trafikolusturma::kLampSignalRight));
    // More frames show that the finished change stays finished and gives the car no new sideways
    // speed.
    frames(5);
    EXPECT_EQ(body(4)->velocity().x, 0.0f);
  }
}

// The two changes share no car number, direction or progress flag, so they can overlap. The cars
// move apart here, one from lane 1 to the left and the other from lane 2 to the right.
TEST_F(LaneChange, BothMachinesMoveTwoCarsAtOnce) {
  put_on_road(1, kLane[1], 100.0f, 20);
  put_on_road(2, kLane[2], 40.0f, 20);
  t->hangiaracserit = 1;
  t->seritsolsag = false;
  t->seritdegistiriliyormu = true;
  t->seritdegistirmeislemi = false;
  t->hangiaracseritkorna = 2;
  t->seritsolsagkorna = true;
  t->seritdegistiriliyormukorna = true;
  t->seritdegistirmeislemikorna = false;
  frames(400);
  EXPECT_TRUE(t->seritdegistirmeislemi);
  EXPECT_TRUE(t->seritdegistirmeislemikorna);
  EXPECT_LT(body(1)->position().x, kLane[1] - 3.25f);
  EXPECT_GT(body(2)->position().x, kLane[2] + 3.25f);
}

TEST_F(LaneChange, SignalBlinksFromLitEveryTick) {
  t->hangiaracserit = 5;
  // With no signal set, a tick leaves both lamps dark and the lit flag false, so the first tick of
  // a real signal lights the lamp.
  t->sinyalvarmi = trafikolusturma::kSignalNone;
  t->sinyaller();
  EXPECT_FALSE(lamp(5, trafikolusturma::kLampSignalLeft));
  EXPECT_FALSE(lamp(5, trafikolusturma::kLampSignalRight));
  EXPECT_FALSE(t->sinyalleracikmi);
  t->sinyalvarmi = trafikolusturma::kSignalRight;
  const bool expect[] = {true, false, true, false};
  for (bool lit : expect) {
    t->sinyaller();
    EXPECT_EQ(lamp(5, trafikolusturma::kLampSignalRight), lit);
    EXPECT_EQ(t->sinyalleracikmi, lit);
    EXPECT_FALSE(lamp(5, trafikolusturma::kLampSignalLeft));
  }
  // The horn kind blinks its own car's left lamp.
  t->hangiaracseritkorna = 7;
  t->sinyalvarmikorna = trafikolusturma::kSignalLeft;
  t->sinyallerkorna();
  EXPECT_TRUE(lamp(7, trafikolusturma::kLampSignalLeft));
  t->sinyallerkorna();
  EXPECT_FALSE(lamp(7, trafikolusturma::kLampSignalLeft));
}

TEST_F(LaneChange, SignalTimersTickEvery300ms) {
  // This scene keeps its timers, because the blink has to come from them and not from direct
  // calls.
  build({false, false, true, 0});
  frames(1);
  t = find("trafikolusturma")->get<trafikolusturma>();
  t->hangiaracserit = 3;
  // As a change under way would set it (the car itself stays parked).
  t->sinyalvarmi = trafikolusturma::kSignalRight;
  int toggles = 0;
  bool last = lamp(3, trafikolusturma::kLampSignalRight);
  for (int f = 0; f < 60 * 6; ++f) {
    // Written again before every frame so that the signal kind holds whatever the frame does to
    // it.
    t->sinyalvarmi = trafikolusturma::kSignalRight;
    frames(1);
    // Each tick flips the lamp, so counting its changes counts the ticks.
    if (lamp(3, trafikolusturma::kLampSignalRight) != last) {
      ++toggles;
      last = lamp(3, trafikolusturma::kLampSignalRight);
    }
  }
  // First tick at 4 s, then every 0.3 s: about 7 ticks by 6 s.
  EXPECT_GE(toggles, 6);
  // Ticks at 4.0, 4.3 and so on up to 5.8 make 7. One either way allows for frame rounding and the
  // set-up frame.
  EXPECT_LE(toggles, 8);
}
