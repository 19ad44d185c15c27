// The world inside the real driving scene: wired to the player's car, and the rays and line
// casts of the car and the traffic meeting each other's colliders.
#include "driving/velocitytest.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "scenes/scene_registry.h"
#include "world/trafikolusturma.h"
#include "world/yololusturma.h"
#include "world_fixture.h"

namespace {

// Loads scene 3 with the full scene registry in a headless engine and tests how the player's car
// and the traffic find each other. SetUp keeps pointers to the car, its body and the traffic
// component, which the tests use to place traffic cars at chosen spots. They then call the traffic
// update or the horn directly and read the result from the components.
class DrivingWorld : public ::testing::Test {
 protected:
  std::unique_ptr<nl::Engine> engine;
  nl::game::trafikolusturma* t = nullptr;
  nl::GameObject* car = nullptr;
  nl::Rigidbody* car_body = nullptr;

  void SetUp() override {
    engine = nl::make_headless_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); });
    ASSERT_TRUE(engine->scenes().load_scene_now(3));
    nl::run_frames(*engine, 2);
    car = engine->scenes().active().find("surucu");
    ASSERT_NE(car, nullptr);
    car_body = car->get<nl::Rigidbody>();
    t = engine->scenes().active().find("trafikolusturma")->get<nl::game::trafikolusturma>();
    ASSERT_NE(t, nullptr);
    // Drops the traffic component's scheduled calls so that they cannot interfere with the cars a
    // test places.
    t->cancel_invokes();
  }
  void place(int i, float x, float z, float vz) {
    auto* rb = t->aracrigidbodyler[static_cast<size_t>(i)];
    rb->set_position({x, rb->position().y, z});
    rb->set_velocity({0, 0, vz});
    // The flag and the active count change together. A car that is already active is just moved,
    // so placing it twice does not count it twice.
    if (!t->is_active(i)) {
      t->aktifarabalar[static_cast<size_t>(i)] = 1;
      ++t->kacarabaaktif;
    }
  }
};

}  // namespace

TEST_F(DrivingWorld, WorldIsWiredToThePlayersCar) {
  EXPECT_EQ(t->surucu, car);
  EXPECT_EQ(t->surucurigidbody, car_body);
  auto* yol = engine->scenes().active().find("yollar")->get<nl::game::yololusturma>();
  EXPECT_EQ(yol->araba, car);
  auto* v = car->get<nl::game::velocitytest>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->trafikolusturma, &t->game_object());
}

TEST_F(DrivingWorld, TrafficLineCastsSeeThePlayersCarAhead) {
  const nl::Vec3 p = car_body->position();
  // A car right behind the player, its front 3 units short of the player's rear.
  const float behind = p.z + 0.15f - 4.23f / 2 - 3.0f - 1.0f - t->car_length(4) / 2;
  // The player's rear works out at p.z + 0.15 - 2.115 = p.z - 1.965, so car 4 is centred at p.z -
  // 5.965 less half its own length.
  place(4, p.x, behind, 30);
  t->update();
  // Placed at 30, the car is down to 10 after one update with the player in front.
  EXPECT_FLOAT_EQ(t->aracrigidbodyler[4]->velocity().z, 10.0f);
}

TEST_F(DrivingWorld, HornRayFindsTheTrafficCarAhead) {
  const nl::Vec3 p = car_body->position();
  place(6, p.x, p.z + 30.0f, 20);
  t->hangiaracserit = 0;
  // No frame runs after the placing, so the ray has to meet the collider at the position just set.
  car->get<nl::game::velocitytest>()->arabakornaplay(true);
  EXPECT_EQ(t->hangiaracseritkorna, 6);
}
