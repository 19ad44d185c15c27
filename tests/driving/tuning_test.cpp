// The cars' tuning against the traffic's: top speeds, collision impulses, and the rays and
// line casts that have to meet the other cars.
#include "driving/velocitytest.h"
#include "driving_fixture.h"
#include "platform/physics/physics.h"
#include "profile/profile_keys.h"
#include "scenes/driving/car_tuning.h"
#include "world/world_content.h"

namespace nl::game::testing {
namespace {

struct Recorder : Component {
  bool hit = false;
  Vec3 impulse{0};
  void on_collision_enter(const Collision& c) override {
    if (!hit) impulse = c.impulse;
    hit = true;
  }
};

// A traffic car as the traffic content builds them: 0.5 m up, tall collider, 2000 kg.
GameObject& traffic_block(Scene& s, Vec3 pos, float vz) {
  const WorldContent& w = world_content();
  GameObject& c = s.create("trafik03");
  c.set_tag("trafikarabalar");
  c.transform().set_position({pos.x, w.body_height, pos.z});
  auto& b = c.add<Rigidbody>();
  b.set_mass(w.traffic_mass);
  b.set_use_gravity(false);
  b.set_constraints(Rigidbody::FreezeRotation | Rigidbody::FreezePositionY);
  b.set_velocity({0, 0, vz});
  auto& box = c.add<BoxCollider>();
  const float height = w.collider_top - w.collider_bottom;
  box.set_center({0, w.collider_bottom + height * 0.5f - w.body_height, 0});
  box.set_size({1.8f, height, 4.5f});
  c.add<Recorder>();
  return c;
}

float top_speed_after(DrivingTest& t, velocitytest& v, float seconds) {
  t.clear_road();
  // A run that neither times out nor finishes while the car is measured.
  v.kalanzaman = 1e6f;
  v.gidilecekmesafe = 1000;
  v.hizdugmesipress(true);
  float best = 0;
  const int n = static_cast<int>(seconds * 60);
  for (int i = 0; i < n; ++i) {
    t.engine->frame(1.0f / 60.0f);
    best = std::max(best, v.speed);
  }
  return best;
}

TEST_F(DrivingTest, CarOneTopsOutNearItsRatedSpeedInSixth) {
  profile::set(profile::keys::kacinciaraba, 1);
  velocitytest& v = load_driving();
  const float top = top_speed_after(*this, v, 150);
  EXPECT_EQ(v.kacincivites, 6);
  EXPECT_GT(top, 195.0f);
  EXPECT_LT(top, 215.0f);
}

TEST_F(DrivingTest, CarEighteenIsFarFaster) {
  profile::set(profile::keys::kacinciaraba, 18);
  velocitytest& v = load_driving();
  const float after_20s = top_speed_after(*this, v, 20);
  EXPECT_GT(after_20s, 250.0f);
  const float top = top_speed_after(*this, v, 130);
  EXPECT_EQ(v.kacincivites, 6);
  EXPECT_GT(top, 360.0f);
}

TEST(Tuning, EveryCarRevsToTheSameRpmAtItsRatedTopSpeed) {
  for (int car = 1; car <= 18; ++car) {
    SCOPED_TRACE(car);
    const CarTuning& t = car_tuning(car);
    const float rated = velocitytest::car_statistics(car, 0, 0, 0)[3];
    EXPECT_NEAR(rated * t.gearratios[5] * 33, 6600, 10);
    // Each up-shift lands above the down-shift point.
    for (int g = 0; g < 5; ++g) EXPECT_GT(t.gearratios[static_cast<size_t>(g + 1)] / t.gearratios[static_cast<size_t>(g)], 4500.0f / 7500.0f);
  }
}

class CollisionTest : public DrivingTest {
 protected:
  // The player's car at speed `player_kmh` with a traffic car ahead at `traffic_kmh`; the
  // player steers with vx_target (m/s) into it when side_gap says the car is beside.
  Vec3 collide(float player_kmh, float traffic_kmh, float side_offset, bool steer_right) {
    velocitytest& v = load_driving();
    clear_road();
    v.kontrolsensormu = false;
    const Vec3 p = v.rb->position();
    GameObject& t = traffic_block(engine->scenes().active(), {p.x + side_offset, 0, p.z + (side_offset != 0 ? 0.0f : 8.0f)},
                                  traffic_kmh / 3.6f);
    v.rb->set_velocity({0, 0, player_kmh / 3.6f});
    v.speed = player_kmh;
    v.sagabasmak = steer_right;
    for (int i = 0; i < 120 && !t.get<Recorder>()->hit; ++i) engine->frame(1.0f / 60.0f);
    EXPECT_TRUE(t.get<Recorder>()->hit);
    return t.get<Recorder>()->impulse;
  }
};

TEST_F(CollisionTest, RearEndAbove100KmhClosingIsHeavy) {
  const Vec3 j = collide(150, 36, 0, false);  // 114 km/h closing
  EXPECT_GT(std::max(std::abs(j.x), std::abs(j.z)), 25000.0f);
}

TEST_F(CollisionTest, RearEndWellBelow100KmhClosingIsLight) {
  const Vec3 j = collide(120, 36, 0, false);  // 84 km/h closing
  EXPECT_LT(std::max(std::abs(j.x), std::abs(j.z)), 25000.0f);
}

TEST_F(CollisionTest, AScrapeAlongsideIsLight) {
  // Side by side at the same speed, the player steering into the next lane at full lock.
  const Vec3 j = collide(140, 140, 2.6f, true);
  EXPECT_LT(std::max(std::abs(j.x), std::abs(j.z)), 25000.0f);
}

TEST_F(DrivingTest, NearMissRaysMeetACarPassingInTheNextLane) {
  velocitytest& v = load_driving();
  clear_road();
  const WorldContent& w = world_content();
  const float next_lane = w.road.lanes[2];
  traffic_block(engine->scenes().active(), {next_lane, 0, 0}, 0);
  frames(1);
  v.rb->set_velocity(Vec3(0));
  // The player's body position, 2 up, 2 to the right.
  auto ray = [&](float player_x) {
    v.rb->set_position({player_x, 0, 0});
    return Physics::raycast(v.rb->position() + Vec3(0, 2, 0), {1, 0, 0}, 2, nullptr, v.rb);
  };
  const float side_gap_at = [&] {
    // Body sides: the player's collider half width 0.84 (car 1 is the default), traffic 0.9.
    return next_lane - 0.9f - 2.0f;
  }();
  EXPECT_FALSE(ray(w.road.lanes[1]));                         // lane centre: 1.56 m gap
  EXPECT_TRUE(ray(side_gap_at + 0.05f));                      // a gap of about one unit
  EXPECT_FALSE(ray(side_gap_at - 0.1f));
}

TEST_F(DrivingTest, TheTrafficsLineCastsSeeThePlayersCar) {
  velocitytest& v = load_driving();
  clear_road();
  const WorldContent& w = world_content();
  const Vec3 p = v.rb->position();
  GameObject& t = traffic_block(engine->scenes().active(), {p.x, 0, p.z - 12}, 0);
  frames(1);
  // The traffic car's front point and its 20-unit look-ahead.
  const Vec3 front = t.get<Rigidbody>()->position() + Vec3(0, 0, 4.5f * 0.5f + 1);
  ASSERT_NEAR(front.y - p.y, w.body_height, 1e-4f);
  RaycastHit hit;
  EXPECT_TRUE(Physics::linecast(front, front + Vec3(0, 0, 20), &hit));
  EXPECT_EQ(hit.object, &v.game_object());
  // And the horn ray at the body's height meets a traffic car ahead.
  EXPECT_TRUE(Physics::raycast(p + Vec3(0, 0, 4.23f * 0.5f + 1), {0, 0, 1}, 70, &hit, v.rb) == false);
  traffic_block(engine->scenes().active(), {p.x, 0, p.z + 40}, 0);
  frames(1);
  EXPECT_TRUE(Physics::raycast(v.rb->position() + Vec3(0, 0, 4.23f * 0.5f + 1), {0, 0, 1}, 70, &hit, v.rb));
}

}  // namespace
}  // namespace nl::game::testing

namespace nl::game::testing {
namespace {

// The car is placed by indexing the lanes with the start lane, and the gearbox reads six
// ratios: a document that breaks either keeps a car that can drive.
TEST(TuningDocument, DamagedValuesFallBackToOnesThatDrive) {
  struct Case {
    const char* name;
    const char* text;
    int start_lane;
    size_t ratios;
    float car3_mass;
  };
  const CarTuning defaults;
  const Case cases[] = {
      {"lane off the road", R"({"start": {"lane": 7}, "cars": [{"car": 3, "mass": 1200}]})", defaults.start_lane, 6, 1200},
      {"negative lane", R"({"start": {"lane": -1}})", defaults.start_lane, 6, defaults.mass},
      {"last lane", R"({"start": {"lane": 3}})", 3, 6, defaults.mass},
      {"short gear table", R"({"base_gearratios": [3.0, 2.0]})", defaults.start_lane, 6, defaults.mass},
      {"not json", "{ cars: ", defaults.start_lane, 6, defaults.mass},
      {"wrong type", R"({"cars": [{"car": 3, "mass": "heavy"}]})", defaults.start_lane, 6, defaults.mass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = car_tunings_from(c.text, "test");
    for (int car = 1; car <= 18; ++car) {
      const CarTuning& t = table[static_cast<size_t>(car)];
      EXPECT_EQ(t.start_lane, c.start_lane);
      ASSERT_GE(t.start_lane, 0);
      ASSERT_LT(static_cast<size_t>(t.start_lane), t.lanes.size());
      EXPECT_EQ(t.gearratios.size(), c.ratios);
    }
    EXPECT_FLOAT_EQ(table[3].mass, c.car3_mass);
  }
}

}  // namespace
}  // namespace nl::game::testing
