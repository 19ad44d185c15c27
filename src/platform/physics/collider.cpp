/*
 * Ties collider components to the physics world through rec_, the collider's record there, which
 * is null while it is in no world. Enabling obtains the record; disabling or destruction hands it
 * back. Shape edits only mark the record dirty for a later rebuild, whereas friction and
 * bounciness go straight to the live Bullet object. The reflected properties use the same setters,
 * so their values are clamped too.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace nl {

Collider::~Collider() {
  if (rec_) rec_->world->remove_collider(rec_);
}

void Collider::on_enable() {
  // A second enable must not add a second record for the same collider.
  if (rec_) return;
  if (PhysicsWorld* w = PhysicsWorld::current()) rec_ = w->impl().add_collider(this);
}

void Collider::on_disable() {
  if (rec_) rec_->world->remove_collider(rec_);
  // Cleared so that the destructor does not remove the record again.
  rec_ = nullptr;
}

Rigidbody* Collider::attached_rigidbody() const {
  if (!rec_) return nullptr;
  // The owner may be out of date after a structural change, so pending changes are flushed before
  // body is read.
  if (rec_->owner_dirty) rec_->world->flush_structure();
  return rec_->body ? rec_->body->comp : nullptr;
}

void Collider::shape_changed() {
  if (!rec_) return;
  rec_->shape_dirty = true;
  rec_->world->mark_structure();
}

void Collider::set_friction(float f) {
  friction_ = std::max(0.0f, f);
  if (!rec_) return;
  if (rec_->static_object) rec_->static_object->setFriction(friction_);
  // A body has one friction value, taken from its first collider. Set on the second collider, the
  // value is stored in friction_ but leaves the body unchanged.
  if (rec_->body && rec_->body->rb && !rec_->body->colliders.empty() && rec_->body->colliders[0] == rec_)
    rec_->body->rb->setFriction(friction_);
}

void Collider::set_bounciness(float b) {
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  if (!rec_) return;
  if (rec_->static_object) rec_->static_object->setRestitution(bounciness_);
  if (rec_->body && rec_->body->rb && !rec_->body->colliders.empty() && rec_->body->colliders[0] == rec_)
    rec_->body->rb->setRestitution(bounciness_);
}

void BoxCollider::set_center(const Vec3& c) {
  if (c == center_) return;
  center_ = c;
  shape_changed();
}

void BoxCollider::set_size(const Vec3& s) {
  // Clamped before comparing, so setting (-1, 2, 2) on a box of (0, 2, 2) causes no rebuild.
  const Vec3 v(std::max(0.0f, s.x), std::max(0.0f, s.y), std::max(0.0f, s.z));
  if (v == size_) return;
  size_ = v;
  shape_changed();
}

void MeshCollider::set_mesh(std::vector<Vec3> positions, std::vector<std::uint32_t> indices) {
  positions_ = std::move(positions);
  indices_ = std::move(indices);
  // Counted on every call, as the new mesh is not compared with the old one; even identical data
  // marks the shape for rebuilding.
  ++mesh_version_;
  shape_changed();
}

}  // namespace nl

NL_REFLECT_NAMED(nl::BoxCollider, BoxCollider) {
  using nl::BoxCollider;
  using nl::Vec3;
  property("center", [](const BoxCollider& c) { return c.center(); }, [](BoxCollider& c, Vec3 v) { c.set_center(v); });
  property("size", [](const BoxCollider& c) { return c.size(); }, [](BoxCollider& c, Vec3 v) { c.set_size(v); });
  property("friction", [](const BoxCollider& c) { return c.friction(); },
           [](BoxCollider& c, float v) { c.set_friction(v); });
  property("bounciness", [](const BoxCollider& c) { return c.bounciness(); },
           [](BoxCollider& c, float v) { c.set_bounciness(v); });
}

NL_REFLECT_NAMED(nl::MeshCollider, MeshCollider) {
  using nl::MeshCollider;
  computed("triangles", [](const MeshCollider& c) { return static_cast<int>(c.triangle_count()); });
  property("friction", [](const MeshCollider& c) { return c.friction(); },
           [](MeshCollider& c, float v) { c.set_friction(v); });
}
