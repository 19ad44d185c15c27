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

}  // namespace worldtest
