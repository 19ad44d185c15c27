// A headless engine with the real input, physics, audio and UI modules, a fresh in-memory
// profile, and helpers to build a bare test car or load a whole driving scene.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driving/velocitytest.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "scenes/scene_registry.h"

namespace nl::game::testing {

class DrivingTest : public ::testing::Test {
 public:
  void SetUp() override {
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    engine = std::make_unique<Engine>();
    InputSystem::Options io;
    io.headless = true;
    engine->add_subsystem(std::make_unique<InputSystem>(io));
    engine->add_subsystem(std::make_unique<PhysicsWorld>());
    AudioSystem::Options ao;
    ao.silent = true;
    engine->add_subsystem(std::make_unique<AudioSystem>(ao));
    engine->add_subsystem(std::make_unique<UiSystem>());
    register_all_scenes(engine->scenes());
  }
  void TearDown() override {
    engine.reset();
  }

  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }
  // Exactly one physics step (and one frame around it).
  void step() { engine->frame(TimeState::fixed_delta); }

  // Loads a whole driving scene and runs its first frame.
  velocitytest& load_driving(int scene = 3) {
    EXPECT_TRUE(engine->scenes().load_scene_now(scene));
    engine->frame(1.0f / 60.0f);
    EXPECT_NE(velocitytest::Instance, nullptr);
    return *velocitytest::Instance;
  }

  // Takes the traffic off the road (for measurements of the car alone).
  void clear_road() {
    Scene& s = engine->scenes().active();
    if (GameObject* t = s.find("trafikolusturma")) t->set_active(false);
    std::vector<GameObject*> cars;
    s.find_all_with_tag("trafikarabalar", cars);
    for (GameObject* c : cars) c->set_active(false);
  }

  // A bare car: body without drag or gravity, its box collider, the controller and one camera.
  // Built in a scene of its own so the physics rules can be measured alone.
  velocitytest& bare_car(float mass = 1000.0f) {
    engine->scenes().register_builder(90, [this, mass](Scene& s) {
      GameObject& car = s.create("surucu");
      car.transform().set_position({295.35f, 0, 0});
      auto& rb = car.add<Rigidbody>();
      rb.set_mass(mass);
      rb.set_use_gravity(false);
      rb.set_constraints(Rigidbody::FreezeRotation | Rigidbody::FreezePositionY);
      auto& box = car.add<BoxCollider>();
      box.set_center({0, 0.54f, 0.15f});
      box.set_size({1.68f, 0.75f, 4.23f});
      auto& v = car.add<velocitytest>();
      for (int i = 0; i < 2; ++i) {
        GameObject& c = s.create("kamera" + std::to_string(i), &car.transform());
        v.kameralar[static_cast<size_t>(i)] = &c.add<Camera>();
        if (i) c.set_active(false);
      }
      bare = &car;
    });
    EXPECT_TRUE(engine->scenes().load_scene_now(90));
    engine->frame(TimeState::fixed_delta);  // start: gear timer, body, full nitro
    return *velocitytest::Instance;
  }

  std::unique_ptr<Engine> engine;
  GameObject* bare = nullptr;
};

}  // namespace nl::game::testing
