// A headless engine with a driving-scene world in it: the real physics, the world's builders
// and a plain player car (a body and a box the tests drive by hand).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "scenes/driving/driving_scene.h"
#include "scenes/driving/world_parts.h"
#include "world/trafikolusturma.h"

namespace worldtest {

struct Parts {
  bool environment = false;
  bool road = false;
  bool traffic = true;
  int theme = 0;
};

class WorldFixture : public ::testing::Test {
 protected:
  std::unique_ptr<nl::Engine> engine;
  nl::GameObject* player = nullptr;
  nl::Rigidbody* player_body = nullptr;

  void build(Parts parts) {
    engine.reset();  // one engine at a time
    engine = nl::make_headless_engine([parts, this](nl::SceneManager& sm) {
      sm.register_builder(3 + parts.theme, [parts, this](nl::Scene& s) {
        nl::game::DrivingSceneContext ctx{s, 3 + parts.theme, parts.theme, {}, {}};
        nl::GameObject& car = s.create("surucu");
        car.set_tag("Player");
        car.transform().set_position({295.35f, 0.0f, 0.0f});
        auto& rb = car.add<nl::Rigidbody>();
        rb.set_mass(1600);
        rb.set_use_gravity(false);
        rb.set_constraints(nl::Rigidbody::FreezeRotation | nl::Rigidbody::FreezePositionY);
        auto& box = car.add<nl::BoxCollider>();
        box.set_center({0, 0.54f, 0.15f});
        box.set_size({1.68f, 0.75f, 4.23f});
        ctx.named["surucu"] = &car;
        player = &car;
        player_body = &rb;
        if (parts.environment) nl::game::build_driving_environment(ctx);
        if (parts.road) nl::game::build_driving_road(ctx);
        if (parts.traffic) nl::game::build_driving_traffic(ctx);
        for (auto& w : ctx.wiring) w();
      });
    });
    ASSERT_TRUE(engine->scenes().load_scene_now(3 + parts.theme));
  }

  void frames(int n, float dt = 1.0f / 60.0f) { nl::run_frames(*engine, n, dt); }
  nl::Scene& scene() { return engine->scenes().active(); }
  nl::GameObject* find(const char* name) { return scene().find(name, true); }

  // Reseeds the game's generator until its next uniform draw in [0, n) is `want`.
  void next_draw_is(int want, int n = 10) {
    for (std::uint64_t seed = 1; seed < 100000; ++seed) {
      nl::Random probe(seed);
      if (probe.range(0, n) == want) {
        engine->random().set_seed(seed);
        return;
      }
    }
    FAIL() << "no seed gives " << want;
  }
};

// Reseeds a generator until its next draws in [0, n) are `want`, in order.
inline std::uint64_t seed_for_draws(std::initializer_list<int> want, int n = 10) {
  for (std::uint64_t seed = 1; seed < 1000000; ++seed) {
    nl::Random probe(seed);
    bool ok = true;
    for (int w : want)
      if (probe.range(0, n) != w) {
        ok = false;
        break;
      }
    if (ok) return seed;
  }
  return 0;
}

// The traffic pool alone, its timers stopped: tests drive its operations by hand.
class TrafficFixture : public WorldFixture {
 protected:
  using Vec3 = nl::Vec3;
  using trafikolusturma = nl::game::trafikolusturma;
  trafikolusturma* t = nullptr;

  void SetUp() override {
    build({false, false, true, 0});
    frames(1);  // start(): bodies taken, timers running
    t = find("trafikolusturma")->get<trafikolusturma>();
    ASSERT_NE(t, nullptr);
    t->cancel_invokes();
  }

  nl::Rigidbody* body(int i) { return t->aracrigidbodyler[static_cast<size_t>(i)]; }
  // Lamp l (trafikolusturma::kLampBrakeLeft ...) of pool car `car`.
  nl::GameObject* lamp_object(int car, int l) {
    return t->aracisiklari[static_cast<size_t>(car * trafikolusturma::kLampsPerCar + l)];
  }
  bool lamp(int car, int l) { return lamp_object(car, l)->active_self(); }

  // Puts car i on the road by hand, as a spawn would.
  void put_on_road(int i, float x, float z, float vz) {
    body(i)->set_position({x, body(i)->position().y, z});
    body(i)->set_velocity({0, 0, vz});
    if (!t->is_active(i)) {
      t->aktifarabalar[static_cast<size_t>(i)] = 1;
      ++t->kacarabaaktif;
    }
  }
  // A static box on the road (something in the way).
  nl::GameObject& obstacle(Vec3 at, Vec3 size = {1.8f, 2.0f, 1.0f}) {
    nl::GameObject& o = scene().create("engel");
    o.transform().set_position(at);
    o.add<nl::BoxCollider>().set_size(size);
    scene().flush_awake();  // in the physics world at once, not at the next frame
    return o;
  }
  void player_speed(float vz) { player_body->set_velocity({0, 0, vz}); }
};

}  // namespace worldtest
