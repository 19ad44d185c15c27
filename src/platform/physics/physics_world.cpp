/*
 * Ties components to Bullet through records that hold pointers both ways, and carries the calls
 * game code makes on the world. Adding a body or collider only creates a record and marks the
 * structure dirty, so its Bullet objects come later; removing one takes them out of Bullet first,
 * then frees the record that owns them. Steps and rays pass from PhysicsWorld to Impl, and the
 * static Physics queries get there through current(), whose cached engine and world are reset
 * whenever a PhysicsWorld is created or destroyed.
 */
#include "platform/physics/bullet_memory.h"
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/body_interpolation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace nl {
namespace physics_detail {

namespace {

// Two touching surfaces use the average of their values, as game designers expect from the
// usual engines (Bullet alone would multiply them).
btScalar average_restitution(const btCollisionObject* a, const btCollisionObject* b) {
  // Restitutions of 0.2 and 0.6 give 0.4; their product would be 0.12.
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

constexpr std::uint64_t kPrime = 0x100000001b3ull;

}  // namespace

// Folds each transform from t upwards into two running hashes. Multiplying after every xor makes
// the order of the chain count, and an empty chain returns the two starting values. Addresses go
// into both keys, so they can only be compared within one run.
void chain_keys(const Transform* t, const Transform* stop, std::uint64_t& pose_key, std::uint64_t& parent_key) {
  std::uint64_t k = 0xcbf29ce484222325ull, p = 0x84222325cbf29ce4ull;
  for (; t && t != stop; t = t->parent()) {
    k = (k ^ (std::uint64_t(t->version()) + reinterpret_cast<std::uintptr_t>(t))) * kPrime;
    p = (p ^ reinterpret_cast<std::uintptr_t>(t->parent())) * kPrime;
  }
  pose_key = k;
  parent_key = p;
}

Impl::Impl() {
  install_bullet_block_pool();
  // These callbacks are Bullet globals: they apply to every Bullet world in the process.
  gCalculateCombinedRestitutionCallback = &average_restitution;
  gCalculateCombinedFrictionCallback = &average_friction;
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world keeps raw pointers to the four objects above. They are declared before it in Impl,
  // so it is destroyed ahead of them.
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(to_bt(gravity));
  // We update the bounds of whatever moved ourselves; static bounds stay put otherwise.
  world->setForceUpdateAllAabbs(false);
  bodies.reserve(64);
  colliders.reserve(128);
  statics.reserve(128);
  touching.reserve(128);
  touching_next.reserve(128);
  pairs.reserve(128);
  events.reserve(64);
}

// The records are declared after world and would be destroyed before it, so their objects must
// leave it here, while both still exist.
Impl::~Impl() { forget_all(); }

void Impl::forget_all() {
  // Components may outlive the world (engine tear-down order); cut their links first.
  for (auto& c : colliders) {
    if (c->comp) c->comp->rec_ = nullptr;
    if (c->static_object) world->removeCollisionObject(c->static_object.get());
  }
  for (auto& b : bodies) {
    if (b->comp) b->comp->rec_ = nullptr;
    if (b->in_world) world->removeRigidBody(b->rb.get());
  }
  // Bodies go before colliders, because their compounds refer to shapes the collider records own.
  statics.clear();
  bodies.clear();
  colliders.clear();
  touching.clear();
}

// Registration ----------------------------------------------------------------------------

BodyRec* Impl::add_body(Rigidbody* rb) {
  auto rec = std::make_unique<BodyRec>();
  rec->world = this;
  rec->comp = rb;
  rec->object = &rb->game_object();
  // Bodies and colliders draw from one counter, so an id is unique across both kinds.
  rec->id = next_id++;
  BodyRec* raw = rec.get();
  bodies.push_back(std::move(rec));
  // Colliders below may now belong to this body.
  for (auto& c : colliders) c->owner_dirty = true;
  structure_dirty = true;
  return raw;
}

void Impl::remove_body(BodyRec* b) {
  if (b->in_world) world->removeRigidBody(b->rb.get());
  b->in_world = false;
  if (b->rb) {
    // Last chance to read Bullet's velocities: once rec_ is null, velocity() and
    // angular_velocity() answer from these fields, and a later add_body starts from the same
    // component.
    b->comp->velocity_ = from_bt(b->rb->getLinearVelocity());
    b->comp->angular_velocity_ = from_bt(b->rb->getAngularVelocity());
  }
  b->comp->rec_ = nullptr;
  for (ColliderRec* c : b->colliders) c->body = nullptr;
  for (auto& c : colliders) {
    if (c->near_body == b) c->near_body = nullptr;
    // Every collider is marked, not just this body's: without it, a collider may now belong to a
    // Rigidbody further up, or become static.
    c->owner_dirty = true;
  }
  bodies.erase(std::find_if(bodies.begin(), bodies.end(), [b](const auto& p) { return p.get() == b; }));
  structure_dirty = true;
}

ColliderRec* Impl::add_collider(Collider* c) {
  auto rec = std::make_unique<ColliderRec>();
  rec->world = this;
  rec->comp = c;
  rec->box = dynamic_cast<BoxCollider*>(c);
  rec->mesh = dynamic_cast<MeshCollider*>(c);
  rec->object = &c->game_object();
  rec->id = next_id++;
  ColliderRec* raw = rec.get();
  colliders.push_back(std::move(rec));
  structure_dirty = true;
  return raw;
}

void Impl::remove_collider(ColliderRec* c) {
  // Must come first: the static object or the body's compound still points at the shape that the
  // erase below frees.
  detach_from_owner(*c);
  c->comp->rec_ = nullptr;
  colliders.erase(std::find_if(colliders.begin(), colliders.end(), [c](const auto& p) { return p.get() == c; }));
  structure_dirty = true;
}

void Impl::release_shape_users(ColliderRec& c) {
  if (c.static_object) {
    world->removeCollisionObject(c.static_object.get());
    // Relies on every record with a static_object being listed in statics, since the result of
    // find is not checked.
    statics.erase(std::find(statics.begin(), statics.end(), &c));
    c.static_object.reset();
  }
  if (BodyRec* b = c.body) {
    // The body's compound refers to this shape: take the body out until it is rebuilt.
    if (b->in_world) world->removeRigidBody(b->rb.get());
    b->in_world = false;
    b->layout_dirty = true;
  }
}

void Impl::detach_from_owner(ColliderRec& c) {
  release_shape_users(c);
  if (BodyRec* b = c.body) {
    b->colliders.erase(std::find(b->colliders.begin(), b->colliders.end(), &c));
    c.body = nullptr;
    structure_dirty = true;
  }
}

// Walks up from the collider's own object, so the nearest body wins. A Rigidbody without a record
// in this world, such as a disabled one, is passed over and the search goes on to the next one
// above it.
BodyRec* Impl::find_owner(const ColliderRec& c) const {
  for (const Transform* t = &c.object->transform(); t; t = t->parent()) {
    if (Rigidbody* rb = t->game_object().get<Rigidbody>())
      if (rb->rec_ && rb->rec_->world == this) return rb->rec_;
  }
  return nullptr;
}

}  // namespace physics_detail

// PhysicsWorld ----------------------------------------------------------------------------

namespace {
Engine* g_cached_engine = nullptr;
PhysicsWorld* g_cached_world = nullptr;
}  // namespace

namespace {
// The bodies of the current world that move and are drawn between their last two steps.
void list_drawn_bodies(float alpha, std::vector<DrawnBodyPose>& out) {
  PhysicsWorld* w = PhysicsWorld::current();
  if (!w) return;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (const auto& owned : w->impl().bodies) {
    const physics_detail::BodyRec& b = *owned;
    if (!b.in_world || !b.rb || b.poses_recorded < 2 || b.comp->is_kinematic() || !b.comp->interpolate()) continue;
    // A sleeping body has nothing to blend and is drawn at its Transform.
    if (!b.rb->isActive()) continue;
    const Transform& t = b.object->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // Moved by game code since the step (not yet seen by physics): drawn where it was put.
    if (p != b.cur_position || q != b.cur_rotation) continue;
    if (b.prev_position == b.cur_position && b.prev_rotation == b.cur_rotation) continue;
    // With alpha 0.25, a body that went from x = 2 to x = 4 is drawn at 2.5.
    out.push_back({&t, p, q, glm::mix(b.prev_position, b.cur_position, alpha),
                   glm::normalize(glm::slerp(b.prev_rotation, b.cur_rotation, alpha))});
  }
}
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::Impl>()) {
  g_cached_engine = nullptr;
  g_cached_world = nullptr;
  BodyInterpolation::set_source(&list_drawn_bodies);
}

PhysicsWorld::~PhysicsWorld() {
  g_cached_engine = nullptr;
  g_cached_world = nullptr;
}

// Only a successful lookup is cached. An engine asked before its PhysicsWorld was added is
// therefore looked up again on the next call, instead of being remembered as having none.
PhysicsWorld* PhysicsWorld::current() {
  if (!Engine::has_current()) return nullptr;
  Engine* e = &Engine::current();
  if (e == g_cached_engine) return g_cached_world;
  PhysicsWorld* w = e->subsystem<PhysicsWorld>();
  if (w) {
    g_cached_engine = e;
    g_cached_world = w;
  }
  return w;
}

void PhysicsWorld::fixed_step(float dt) {
  // Written as a negation so that NaN is refused along with zero and negative times.
  if (!(dt > 0)) return;
  impl_->step(dt);
}

void PhysicsWorld::scene_unloading(Scene&) {
  // The scene's components leave one by one through on_disable; nothing is left to do here
  // but forget the contact history, so a pair of kept objects that touch in the next scene
  // enters afresh.
  impl_->touching.clear();
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::set_gravity(const Vec3& g) {
  impl_->gravity = g;
  impl_->world->setGravity(physics_detail::to_bt(g));
  // Bullet also stores gravity in each body, so the bodies' settings are applied again after the
  // world's value has changed.
  for (auto& b : impl_->bodies) impl_->apply_body_settings(*b);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit* hit,
                           const Rigidbody* ignore) {
  const float len = glm::length(direction);
  // A zero direction cannot be normalised and hits nothing; NaN fails these tests too. The cap
  // below turns an infinite max_distance into a finite end point. Direction (0, 0, 2) with
  // max_distance 10 has length 2 and ends 10 units along z.
  if (!(len > 1e-12f) || !(max_distance > 0)) return false;
  const float dist = std::min(max_distance, 1e7f);
  return impl_->raycast(origin, origin + direction / len * dist, hit, ignore);
}

bool PhysicsWorld::linecast(const Vec3& a, const Vec3& b, RaycastHit* hit, const Rigidbody* ignore) {
  return impl_->raycast(a, b, hit, ignore);
}

std::size_t PhysicsWorld::body_count() const {
  std::size_t n = 0;
  // A body registered but not yet built, or taken out until its rebuild, is not counted.
  for (auto& b : impl_->bodies) n += b->in_world ? 1 : 0;
  return n;
}

std::size_t PhysicsWorld::collider_count() const {
  std::size_t n = 0;
  for (auto& c : impl_->colliders) n += (c->static_object || (c->body && c->body->in_world)) ? 1 : 0;
  return n;
}

std::uint64_t PhysicsWorld::step_count() const { return impl_->steps; }

// Physics ---------------------------------------------------------------------------------

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit* hit,
                      const Rigidbody* ignore) {
  PhysicsWorld* w = PhysicsWorld::current();
  return w && w->raycast(origin, direction, max_distance, hit, ignore);
}

bool Physics::linecast(const Vec3& a, const Vec3& b, RaycastHit* hit, const Rigidbody* ignore) {
  PhysicsWorld* w = PhysicsWorld::current();
  return w && w->linecast(a, b, hit, ignore);
}

}  // namespace nl
