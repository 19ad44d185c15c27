// A live scene on an engine with a physics world, stepped one 0.02 s frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace nl::testing {

class PhysicsFixture : public ::testing::Test {
 public:
  PhysicsFixture() {
    world = &engine.add_subsystem(std::make_unique<PhysicsWorld>());
    engine.scenes().register_builder(1, [](Scene&) {});
    engine.scenes().register_builder(2, [](Scene&) {});
    engine.scenes().load_scene_now(1);
  }

  Scene& scene() { return engine.scenes().active(); }

  // An object made live at once (awake and on_enable delivered).
  GameObject& object(const std::string& name, Vec3 pos = Vec3(0), Transform* parent = nullptr) {
    GameObject& o = scene().create(name, parent);
    o.transform().set_local_position(pos);
    return o;
  }
  void live() { scene().flush_awake(); }

  BoxCollider& box(GameObject& o, Vec3 size = Vec3(1), Vec3 center = Vec3(0)) {
    auto& b = o.add<BoxCollider>();
    b.set_size(size);
    b.set_center(center);
    live();
    return b;
  }
  Rigidbody& body(GameObject& o, float mass = 1, bool gravity = false) {
    auto& r = o.add<Rigidbody>();
    r.set_mass(mass);
    r.set_use_gravity(gravity);
    live();
    return r;
  }
  // A dynamic box body in one call.
  Rigidbody& box_body(const std::string& name, Vec3 pos, Vec3 size = Vec3(1), float mass = 1, bool gravity = false) {
    GameObject& o = object(name, pos);
    box(o, size);
    return body(o, mass, gravity);
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }

  Engine engine;
  PhysicsWorld* world = nullptr;
};

// Counts the collision entries its object receives.
struct EnterCounter : Component {
  int count = 0;
  Collision last;
  void on_collision_enter(const Collision& c) override {
    ++count;
    last = c;
  }
};

}  // namespace nl::testing
