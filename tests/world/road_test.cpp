// The endless road: the road step, and a long run in which the road never runs out ahead.
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "world/yololusturma.h"
#include "world_fixture.h"

using namespace worldtest;
using nl::game::yololusturma;

namespace {

class Road : public WorldFixture {
 protected:
  yololusturma* yol = nullptr;
  void SetUp() override {
    build({false, true, false, 0});
    frames(1);
    yol = find("yollar")->get<yololusturma>();
    ASSERT_NE(yol, nullptr);
  }
  float seg_z(int k) { return yol->yollar[static_cast<size_t>(k - 1)]->transform().position().z; }
  void car_at(float z) { player->transform().set_position({295.35f, 0, z}); }
};

}  // namespace

TEST_F(Road, SegmentsStartEndToEndAt200) {
  ASSERT_EQ(yol->yollar.size(), 20u);
  EXPECT_EQ(yol->araba, player);
  for (int k = 1; k <= 20; ++k) {
    const nl::Vec3 p = yol->yollar[static_cast<size_t>(k - 1)]->transform().position();
    EXPECT_EQ(p, nl::Vec3(200, 0, 216.0f * (k - 1)));
  }
}

TEST_F(Road, EverySegmentHasTwoSideWallsCoveringTheCarsHeight) {
  for (nl::GameObject* seg : yol->yollar) {
    int walls = 0;
    for (nl::Transform* c : seg->transform().children()) {
      if (c->game_object().name() != "yanduvar") continue;
      ++walls;
      auto* box = c->game_object().get<nl::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_FLOAT_EQ(box->size().z, 216.0f);
      EXPECT_LT(box->center().y - box->size().y / 2, 0.165f);
      EXPECT_GT(box->center().y + box->size().y / 2, 0.915f);
    }
    EXPECT_EQ(walls, 2);
  }
}

TEST_F(Road, StepMovesNothingUpToTheThreshold) {
  yol->cancel_invokes();
  for (float z : {0.0f, 100.0f, 216.0f + 20.0f}) {  // T = 0 + 216 + 20 = 236
    car_at(z);
    yol->yolabak();
    EXPECT_EQ(yol->kacinciyol, 1) << z;
    EXPECT_FLOAT_EQ(seg_z(1), 0.0f);
  }
  car_at(236.01f);
  yol->yolabak();
  EXPECT_EQ(yol->kacinciyol, 2);
  EXPECT_FLOAT_EQ(seg_z(1), 4320.0f);
}

TEST_F(Road, OneSegmentPerStepThenTheWrap) {
  yol->cancel_invokes();
  car_at(100000.0f);  // far ahead: every step moves exactly one segment
  for (int step = 1; step <= 20; ++step) {
    yol->yolabak();
    EXPECT_FLOAT_EQ(seg_z(step), 216.0f * (step - 1) + 4320.0f);
    if (step < 20) {
      EXPECT_FLOAT_EQ(seg_z(step + 1), 216.0f * step);
    }
  }
  EXPECT_EQ(yol->kacinciyol, 1);
  EXPECT_EQ(yol->yolkackere, 4320);
  // Next cycle: segment 1 again, tested against 4320 + 216 + 20.
  car_at(4320.0f + 236.0f);
  yol->yolabak();
  EXPECT_EQ(yol->kacinciyol, 1);
  car_at(4320.0f + 236.5f);
  yol->yolabak();
  EXPECT_EQ(yol->kacinciyol, 2);
  EXPECT_FLOAT_EQ(seg_z(1), 8640.0f);
  // Segments stay 216 apart: no gap and no overlap anywhere.
  std::vector<float> zs;
  for (int k = 1; k <= 20; ++k) zs.push_back(seg_z(k));
  std::sort(zs.begin(), zs.end());
  for (size_t i = 1; i < zs.size(); ++i) EXPECT_FLOAT_EQ(zs[i] - zs[i - 1], 216.0f);
}

TEST_F(Road, TimerStepsEveryTwoSecondsFromOneSecond) {
  car_at(100000.0f);
  frames(59);  // 1 s minus the set-up frame
  EXPECT_EQ(yol->kacinciyol, 1);
  frames(2);
  EXPECT_EQ(yol->kacinciyol, 2);
  frames(118);
  EXPECT_EQ(yol->kacinciyol, 2);
  frames(4);
  EXPECT_EQ(yol->kacinciyol, 3);
}

TEST_F(Road, WallsMoveWithTheirSegment) {
  yol->cancel_invokes();
  const float wall_x = 289.5f - 0.2f;  // inside the left wall
  auto wall_at = [&](float z) {
    nl::RaycastHit hit;
    const bool got = nl::Physics::linecast({wall_x + 3.0f, 0.5f, z}, {wall_x - 3.0f, 0.5f, z}, &hit);
    return got && hit.object && hit.object->name() == "yanduvar";
  };
  EXPECT_TRUE(wall_at(50.0f));
  car_at(300.0f);
  yol->yolabak();
  // Segment 1 now spans 4320 +- 108; segment 2 still covers z = 250.
  EXPECT_TRUE(wall_at(4320.0f + 50.0f));
  EXPECT_TRUE(wall_at(250.0f));
}

TEST_F(Road, FiveMinutesAt300KmhTheRoadNeverRunsOutAhead) {
  // 300 km/h for five minutes; at every frame some segment lies under and ahead of the car.
  const float v = 300.0f / 3.6f;
  float min_ahead = 1e9f;
  for (int f = 0; f < 60 * 300; ++f) {
    player_body->set_velocity({0, 0, v});
    frames(1);
    const float z = player->transform().position().z;
    float far_end = -1e9f;
    bool under = false;
    for (nl::GameObject* seg : yol->yollar) {
      const float sz = seg->transform().position().z;
      far_end = std::max(far_end, sz + 108.0f);
      if (z >= sz - 108.0f && z <= sz + 108.0f) under = true;
    }
    ASSERT_TRUE(under) << "no road under the car at z " << z;
    min_ahead = std::min(min_ahead, far_end - z);
  }
  EXPECT_GT(player->transform().position().z, 24000.0f);
  EXPECT_GT(min_ahead, 3500.0f);
}

TEST_F(Road, ASegmentNumberOutsideTheTwentyMovesNothing) {
  // The counter is a registered field a script can write; the step must not index past the list.
  yol->cancel_invokes();
  car_at(100000.0f);
  for (int k : {0, -3, 21, 1000}) {
    yol->kacinciyol = k;
    yol->yolabak();
    EXPECT_EQ(yol->kacinciyol, k) << k;
    EXPECT_EQ(yol->yolkackere, 0) << k;
    for (int s = 1; s <= 20; ++s) EXPECT_EQ(seg_z(s), 216.0f * (s - 1)) << k;
  }
  // Back in range, the step carries on as before.
  yol->kacinciyol = 20;
  yol->yolabak();
  EXPECT_EQ(yol->kacinciyol, 1);
  EXPECT_EQ(yol->yolkackere, 4320);
  EXPECT_EQ(seg_z(20), 216.0f * 19 + 4320);
}
