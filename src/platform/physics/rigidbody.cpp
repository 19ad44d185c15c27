/*
 * Keeps a body's settings in the component and mirrors them into its Bullet body whenever there is
 * one. rec_ links the two: it is set by on_enable if a world exists and cleared when the body
 * leaves. Setters store the value first and then touch Bullet, so a value set outside a world is
 * not lost, while forces and torques have no field to wait in and are dropped there. Velocity and
 * pose setters and forces go through bullet_body, which builds a pending body on the spot; most
 * other settings reach only a body already built.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace nl {

using physics_detail::from_bt;
using physics_detail::to_bt;

namespace {
// The body's Bullet object, created on demand when the world has not built it yet (a setter
// called between on_enable and the next step). nullptr while out of the world.
btRigidBody* bullet_body(physics_detail::BodyRec* rec) {
  if (!rec) return nullptr;
  // A dirty layout means a rebuild is pending, so it is done now and the caller writes to the body
  // that results.
  if (!rec->rb || rec->layout_dirty) rec->world->flush_structure();
  return rec->rb.get();
}
}  // namespace

Rigidbody::~Rigidbody() {
  // Covers a component destroyed while still enabled; after on_disable rec_ is already null.
  // remove_body writes to this component's fields, which are still alive here.
  if (rec_) rec_->world->remove_body(rec_);
}

void Rigidbody::on_enable() {
  if (rec_) return;
  if (PhysicsWorld* w = PhysicsWorld::current()) rec_ = w->impl().add_body(this);
}

void Rigidbody::on_disable() {
  if (rec_) rec_->world->remove_body(rec_);
  rec_ = nullptr;
}

void Rigidbody::apply_settings() {
  if (rec_ && rec_->rb) rec_->world->apply_body_settings(*rec_);
}

void Rigidbody::set_mass(float kg) {
  mass_ = kg > 0 ? kg : 1e-4f;
  if (rec_ && rec_->rb && !kinematic_) {
    btRigidBody& rb = *rec_->rb;
    btVector3 inertia(0, 0, 0);
    // Without colliders there is no shape to derive inertia from, so a tenth of the mass is used
    // on each axis: 50 kg gives 5.
    if (rec_->colliders.empty())
      inertia = btVector3(1, 1, 1) * (0.1f * mass_);
    else
      rb.getCollisionShape()->calculateLocalInertia(mass_, inertia);
    rb.setMassProps(mass_, inertia);
    // setMassProps changes only the local inertia; the world-space tensor has to be recomputed
    // from it.
    rb.updateInertiaTensor();
    rb.activate();
  }
}

void Rigidbody::set_drag(float per_second) {
  drag_ = std::max(0.0f, per_second);
  apply_settings();
}

void Rigidbody::set_angular_drag(float per_second) {
  angular_drag_ = std::max(0.0f, per_second);
  apply_settings();
}

void Rigidbody::set_use_gravity(bool on) {
  use_gravity_ = on;
  apply_settings();
  // A sleeping body would not react to the change until something else woke it.
  wake_up();
}

void Rigidbody::set_kinematic(bool on) {
  if (kinematic_ == on) return;
  // Both velocities are read while the old Bullet body still stands, so the fields hold them for
  // the rebuild.
  velocity_ = velocity();
  angular_velocity_ = angular_velocity();
  kinematic_ = on;
  if (rec_) {
    // Mass, filters and flags all change: the body rejoins the world rebuilt.
    rec_->layout_dirty = true;
    rec_->world->mark_structure();
  }
}

void Rigidbody::set_constraints(unsigned c) {
  // Drops bits outside the enum: 3 becomes 2, FreezePositionX alone.
  constraints_ = c & FreezeAll;
  if (btRigidBody* rb = rec_ ? rec_->rb.get() : nullptr) {
    apply_settings();
    // A factor of 0 on a frozen axis removes the speed the body already had there. The settings
    // are applied first because these lines read the factors.
    rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
  }
}

void Rigidbody::set_freeze_rotation(bool x, bool y, bool z) {
  // Replaces all three rotation bits and keeps the position bits. FreezePositionY |
  // FreezeRotationY (36) called with (true, false, true) becomes 84: position Y, rotation X and Z.
  unsigned c = constraints_ & ~FreezeRotation;
  if (x) c |= FreezeRotationX;
  if (y) c |= FreezeRotationY;
  if (z) c |= FreezeRotationZ;
  set_constraints(c);
}

Vec3 Rigidbody::velocity() const {
  if (rec_ && rec_->rb) return from_bt(rec_->rb->getLinearVelocity());
  return velocity_;
}

void Rigidbody::set_velocity(const Vec3& v) {
  velocity_ = v;
  if (btRigidBody* rb = bullet_body(rec_)) {
    if (kinematic_) return;
    rb->setLinearVelocity(to_bt(v) * rb->getLinearFactor());
    rb->activate();
  }
}

Vec3 Rigidbody::angular_velocity() const {
  if (rec_ && rec_->rb) return from_bt(rec_->rb->getAngularVelocity());
  return angular_velocity_;
}

void Rigidbody::set_angular_velocity(const Vec3& w) {
  angular_velocity_ = w;
  if (btRigidBody* rb = bullet_body(rec_)) {
    if (kinematic_) return;
    rb->setAngularVelocity(to_bt(w) * rb->getAngularFactor());
    rb->activate();
  }
}

Vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::set_position(const Vec3& p) {
  transform().set_position(p);
  // The Transform is set first because place_body takes the pose from it.
  if (bullet_body(rec_)) rec_->world->place_body(*rec_, true);
}

Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::set_rotation(const Quat& q) {
  transform().set_rotation(glm::normalize(q));
  if (bullet_body(rec_)) rec_->world->place_body(*rec_, true);
}

void Rigidbody::add_force(const Vec3& f, ForceMode mode) {
  btRigidBody* rb = bullet_body(rec_);
  if (!rb || kinematic_) return;
  const btVector3 v = to_bt(f);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(v); break;
    // Multiplying by the mass cancels Bullet's division by it: 2 m/s² on 4 kg is a force of 8 N,
    // and over 0.02 s adds 0.04 m/s.
    case ForceMode::Acceleration: rb->applyCentralForce(v * mass_); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(v); break;
    case ForceMode::VelocityChange:
      // setLinearVelocity does not apply the axis factor itself, so it is applied here to keep
      // frozen axes still.
      rb->setLinearVelocity(rb->getLinearVelocity() + v * rb->getLinearFactor());
      break;
  }
  rb->activate();
}

void Rigidbody::add_relative_force(const Vec3& f_local, ForceMode mode) {
  add_force(rotation() * f_local, mode);
}

void Rigidbody::add_torque(const Vec3& t, ForceMode mode) {
  btRigidBody* rb = bullet_body(rec_);
  if (!rb || kinematic_) return;
  const btVector3 v = to_bt(t);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(v); break;
    case ForceMode::Acceleration:
      // The torque for a wanted angular acceleration is inertia times that acceleration. Bullet
      // stores the inverse world tensor, so it is inverted back.
      rb->applyTorque(rb->getInvInertiaTensorWorld().inverse() * v);
      break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + v * rb->getAngularFactor());
      break;
  }
  rb->activate();
}

bool Rigidbody::is_sleeping() const {
  return rec_ && rec_->rb && rec_->in_world && rec_->rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wake_up() {
  // true forces the wake-up, which Bullet otherwise skips for static and kinematic objects.
  if (rec_ && rec_->rb) rec_->rb->activate(true);
}

void Rigidbody::sleep() {
  if (rec_ && rec_->rb && !kinematic_) {
    // Velocities are cleared before the state changes, so a body woken later does not resume its
    // old motion.
    rec_->rb->setLinearVelocity(btVector3(0, 0, 0));
    rec_->rb->setAngularVelocity(btVector3(0, 0, 0));
    rec_->rb->setActivationState(ISLAND_SLEEPING);
  }
}

Vec3 Rigidbody::interpolated_position(float alpha) const {
  // With fewer than two recorded poses there is nothing to blend between.
  if (!rec_ || rec_->poses_recorded < 2) return position();
  return glm::mix(rec_->prev_position, rec_->cur_position, std::clamp(alpha, 0.0f, 1.0f));
}

Quat Rigidbody::interpolated_rotation(float alpha) const {
  if (!rec_ || rec_->poses_recorded < 2) return rotation();
  return glm::slerp(rec_->prev_rotation, rec_->cur_rotation, std::clamp(alpha, 0.0f, 1.0f));
}

}  // namespace nl

NL_REFLECT_NAMED(nl::Rigidbody, Rigidbody) {
  using nl::Rigidbody;
  using nl::Vec3;
  // Single components read the whole vector, change one value and write it back through the
  // setter: vx = 1 on (3, 0, 5) sets (1, 0, 5), and wakes a dynamic body.
  property("vx", [](const Rigidbody& r) { return r.velocity().x; },
           [](Rigidbody& r, float v) { Vec3 u = r.velocity(); u.x = v; r.set_velocity(u); });
  property("vy", [](const Rigidbody& r) { return r.velocity().y; },
           [](Rigidbody& r, float v) { Vec3 u = r.velocity(); u.y = v; r.set_velocity(u); });
  property("vz", [](const Rigidbody& r) { return r.velocity().z; },
           [](Rigidbody& r, float v) { Vec3 u = r.velocity(); u.z = v; r.set_velocity(u); });
  // Writing a coordinate teleports the body, as set_position does.
  property("x", [](const Rigidbody& r) { return r.position().x; },
           [](Rigidbody& r, float v) { Vec3 p = r.position(); p.x = v; r.set_position(p); });
  property("y", [](const Rigidbody& r) { return r.position().y; },
           [](Rigidbody& r, float v) { Vec3 p = r.position(); p.y = v; r.set_position(p); });
  property("z", [](const Rigidbody& r) { return r.position().z; },
           [](Rigidbody& r, float v) { Vec3 p = r.position(); p.z = v; r.set_position(p); });
  property("velocity", [](const Rigidbody& r) { return r.velocity(); },
           [](Rigidbody& r, Vec3 v) { r.set_velocity(v); });
  property("position", [](const Rigidbody& r) { return r.position(); },
           [](Rigidbody& r, Vec3 p) { r.set_position(p); });
  property("mass", [](const Rigidbody& r) { return r.mass(); }, [](Rigidbody& r, float v) { r.set_mass(v); });
  property("drag", [](const Rigidbody& r) { return r.drag(); }, [](Rigidbody& r, float v) { r.set_drag(v); });
  property("use_gravity", [](const Rigidbody& r) { return r.use_gravity(); },
           [](Rigidbody& r, bool v) { r.set_use_gravity(v); });
  property("is_kinematic", [](const Rigidbody& r) { return r.is_kinematic(); },
           [](Rigidbody& r, bool v) { r.set_kinematic(v); });
  computed("sleeping", [](const Rigidbody& r) { return r.is_sleeping(); });
}
