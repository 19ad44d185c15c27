// PhysicsWorld: the rigid-body world of the running engine, on Bullet. Add one to the engine
// before the first scene loads:
//
//   engine.add_subsystem(std::make_unique<nl::PhysicsWorld>());
//
// Rigidbody, BoxCollider and MeshCollider components join it when they are enabled on an
// active object and leave it when switched off (or when their scene unloads); nothing else
// needs to know it exists. Without a PhysicsWorld on the engine those components keep their
// settings and do nothing, and queries hit nothing.
//
// One fixed_step is exactly one Bullet step of the fixed time (0.02 s):
//   1 game code's changes are picked up: bodies and static colliders whose Transform was
//     moved (Transform::version) follow it, colliders whose centre, size, mesh or scale
//     changed are rebuilt;
//   2 one Bullet step (contacts, solver, integration); forces added since the last step act
//     for this step only and are then cleared;
//   3 every body's pose is written back to its Transform;
//   4 on_collision_enter reaches every enabled component of both objects, once for each pair
//     of objects that started touching in this step. Contacts are gathered while Bullet runs
//     and delivered after it, so a callback may switch objects on or off, move them or run
//     queries. A pair that stays in contact does not enter again; one that separates and
//     touches again does; an object switched off and on again enters afresh.
//
// What a callback's Collision holds, as seen by the receiving object:
//   other, other_collider  the other side's collider and its object (for a body made of
//                          colliders on children: the child collider that touched first)
//   impulse                the sum, over the pair's contact points, of the normal impulses
//                          the contact solver applied in this step to the receiver (N·s,
//                          world axes); friction is not included. Two cars meeting head-on
//                          exchange m1·m2/(m1+m2)·Δv·(1+e).
//   relative_velocity      the other's velocity minus the receiver's, before the step (m/s)
//   point                  the average contact point, world space
// The receivers are the colliders' objects and, when a collider sits on a child of its body,
// the body's object too. Components switched off (set_enabled(false)) get nothing.
// Runs are deterministic: the same objects created in the same order with the same inputs
// give the same results, run after run.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"

namespace nl {

class Rigidbody;
struct RaycastHit;

namespace physics_detail {
struct Impl;
}

class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics world of Engine::current(), or nullptr. Cheap: the lookup is cached.
  static PhysicsWorld* current();

  const char* subsystem_name() const override { return "physics"; }
  void fixed_step(float dt) override;
  void scene_unloading(Scene&) override;

  // m/s², world axes. Default (0, -9.81, 0).
  Vec3 gravity() const;
  void set_gravity(const Vec3& g);

  // Queries; see Physics::raycast / Physics::linecast (physics.h), which call these on
  // current(). They see every change game code made since the last step.
  bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit* hit = nullptr,
               const Rigidbody* ignore = nullptr);
  bool linecast(const Vec3& a, const Vec3& b, RaycastHit* hit = nullptr, const Rigidbody* ignore = nullptr);

  // Diagnostics (inspector, tests).
  std::size_t body_count() const;      // rigid bodies in the world
  std::size_t collider_count() const;  // colliders in the world, static or on bodies
  std::uint64_t step_count() const;    // Bullet steps taken

  // The components reach their world through this; nothing else should need it.
  physics_detail::Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace nl
