// Rigidbody: makes its object a simulated body of the PhysicsWorld. The colliders on the same
// object and on its descendants (down to the next Rigidbody) are its shape; a body with one
// box collider has its centre of mass at the box's centre, one with several at its object's
// origin. A body without colliders moves but touches nothing.
//
// Units: kg, m, s, N, rad/s; world axes unless a name says local. Setters may be called at any
// time, also before the body is in a world (awake) or while its object is inactive: the values
// are kept and apply when it joins.
//
// Drag: at the start of every step the body's velocity is multiplied by 1 / (1 + drag × dt)
// (dt = 0.02 s), then gravity, forces and contacts act. With no force a body keeps
// v(n) = v0 / (1 + drag × dt)^n after n steps. Angular drag works the same on the angular
// velocity.
//
// Pose: after every step the body's pose is written to its Transform. Game code that moves
// the Transform (set_position, set_rotation, a parent moving) teleports the body there before
// the next step and before the next query; the velocity is kept. A kinematic body is moved
// only that way (or by set_position/set_rotation) and pushes dynamic bodies without being
// pushed back; its velocity reads as the motion of the last step.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

namespace physics_detail {
struct Impl;
struct BodyRec;
}  // namespace physics_detail

class Rigidbody : public Component {
 public:
  // Freezing is in world axes, as the game needs it: a frozen rotation axis never turns,
  // whatever hits the body; a frozen position axis keeps its coordinate.
  enum Constraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };
  enum class ForceMode {
    Force,           // N, acts over this step: Δv = F / m × dt
    Acceleration,    // m/s², mass ignored: Δv = a × dt
    Impulse,         // N·s, at once: Δv = J / m
    VelocityChange,  // m/s, at once: Δv = value
  };

  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void set_mass(float kg);  // values ≤ 0 are taken as a tiny mass (1e-4 kg)
  float drag() const { return drag_; }
  void set_drag(float per_second);  // ≥ 0
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float per_second);  // ≥ 0; default 0.05
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool on);
  unsigned constraints() const { return constraints_; }
  void set_constraints(unsigned c);
  // Shorthands for the rotation bits of the constraints.
  void set_freeze_rotation(bool x, bool y, bool z);
  void set_freeze_rotation(bool all) { set_freeze_rotation(all, all, all); }
  bool freeze_rotation_x() const { return constraints_ & FreezeRotationX; }
  bool freeze_rotation_y() const { return constraints_ & FreezeRotationY; }
  bool freeze_rotation_z() const { return constraints_ & FreezeRotationZ; }

  // Velocity of the body's centre of mass, m/s.
  Vec3 velocity() const;
  void set_velocity(const Vec3& v);
  Vec3 angular_velocity() const;  // rad/s
  void set_angular_velocity(const Vec3& w);

  // The body's pose: its object's world position and rotation. Setting it moves body and
  // Transform at once (queries right after see it); the velocity is kept.
  Vec3 position() const;
  void set_position(const Vec3& p);
  Quat rotation() const;
  void set_rotation(const Quat& q);

  // Forces act in the next step only (the step's forces are cleared after it).
  void add_force(const Vec3& f, ForceMode mode = ForceMode::Force);
  // f in the body's own frame (its rotation): add_relative_force({0, 0, 100}) pushes forwards.
  void add_relative_force(const Vec3& f_local, ForceMode mode = ForceMode::Force);
  void add_torque(const Vec3& t, ForceMode mode = ForceMode::Force);  // N·m

  // Bodies at rest fall asleep and cost nothing; any setter above wakes them.
  bool is_sleeping() const;
  void wake_up();
  void sleep();

  // The pose between the last two steps (alpha 0 = the step before, 1 = the last step), for
  // drawing bodies smoothly at any frame rate. Before two steps have run: the current pose.
  // A body put somewhere by game code starts afresh there: it is not drawn sliding across.
  Vec3 interpolated_position(float alpha) const;
  Quat interpolated_rotation(float alpha) const;

  // Whether the renderer draws this body (and its object's subtree) between its last two
  // steps (see body_interpolation.h). On by default; off for a body whose visuals are smoothed
  // another way, or that should be drawn exactly where physics has it.
  bool interpolate() const { return interpolate_; }
  void set_interpolate(bool on) { interpolate_ = on; }

  // True while the body is part of a PhysicsWorld.
  bool in_world() const { return rec_ != nullptr; }

  void on_enable() override;
  void on_disable() override;

 private:
  friend struct physics_detail::Impl;
  void apply_settings();

  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  bool interpolate_ = true;
  unsigned constraints_ = None;
  // Kept while out of the world; the world's copy is the truth while in it.
  Vec3 velocity_{0};
  Vec3 angular_velocity_{0};
  physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace nl
