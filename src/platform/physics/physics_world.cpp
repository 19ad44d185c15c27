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
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

constexpr std::uint64_t kPrime = 0x100000001b3ull;

std::uint32_t id_of(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return static_cast<const BodyRec*>(o->getUserPointer())->id;
  return static_cast<const ColliderRec*>(o->getUserPointer())->id;
}

Vec3 abs3(const Vec3& v) { return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

btTransform pose_of(const Transform& t) {
  return btTransform(to_bt(t.rotation()), to_bt(t.position()));
}

// Damping factor d such that Bullet's v × (1 − d)^dt equals v / (1 + drag × dt).
btScalar bullet_damping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  const double d = 1.0 - std::pow(1.0 + double(drag) * dt, -1.0 / dt);
  return static_cast<btScalar>(std::clamp(d, 0.0, 1.0));
}

}  // namespace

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
  gCalculateCombinedRestitutionCallback = &average_restitution;
  gCalculateCombinedFrictionCallback = &average_friction;
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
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
    b->comp->velocity_ = from_bt(b->rb->getLinearVelocity());
    b->comp->angular_velocity_ = from_bt(b->rb->getAngularVelocity());
  }
  b->comp->rec_ = nullptr;
  for (ColliderRec* c : b->colliders) c->body = nullptr;
  for (auto& c : colliders) {
    if (c->near_body == b) c->near_body = nullptr;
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
  detach_from_owner(*c);
  c->comp->rec_ = nullptr;
  colliders.erase(std::find_if(colliders.begin(), colliders.end(), [c](const auto& p) { return p.get() == c; }));
  structure_dirty = true;
}

void Impl::detach_from_owner(ColliderRec& c) {
  if (c.static_object) {
    world->removeCollisionObject(c.static_object.get());
    statics.erase(std::find(statics.begin(), statics.end(), &c));
    c.static_object.reset();
  }
  if (BodyRec* b = c.body) {
    // The body's compound refers to this shape: take the body out until it is rebuilt.
    if (b->in_world) world->removeRigidBody(b->rb.get());
    b->in_world = false;
    b->layout_dirty = true;
    b->colliders.erase(std::find(b->colliders.begin(), b->colliders.end(), &c));
    c.body = nullptr;
    structure_dirty = true;
  }
}

BodyRec* Impl::find_owner(const ColliderRec& c) const {
  for (const Transform* t = &c.object->transform(); t; t = t->parent()) {
    if (Rigidbody* rb = t->game_object().get<Rigidbody>())
      if (rb->rec_ && rb->rec_->world == this) return rb->rec_;
  }
  return nullptr;
}

// Structure -------------------------------------------------------------------------------

void Impl::rebuild_shape(ColliderRec& c) {
  c.shape_dirty = false;
  // Whatever uses the old shape lets go of it first.
  if (c.static_object) {
    world->removeCollisionObject(c.static_object.get());
    statics.erase(std::find(statics.begin(), statics.end(), &c));
    c.static_object.reset();
  }
  if (BodyRec* b = c.body) {
    if (b->in_world) world->removeRigidBody(b->rb.get());
    b->in_world = false;
    b->layout_dirty = true;
  }
  const Vec3 scale = c.object->transform().lossy_scale();
  c.built_scale = scale;
  c.shape.reset();
  c.mesh_array.reset();
  if (c.box) {
    Vec3 half = abs3(c.box->size() * scale) * 0.5f;
    half = glm::max(half, Vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(to_bt(half));
    const float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(btScalar(0.04), btScalar(smallest * 0.5f)));
    c.shape = std::move(box);
    return;
  }
  // Mesh: our own copy with the scale baked in, invalid triangles dropped.
  const auto& pos = c.mesh->positions();
  const auto& idx = c.mesh->indices();
  c.mesh_vertices.clear();
  c.mesh_indices.clear();
  c.mesh_vertices.reserve(pos.size() * 3);
  for (const Vec3& p : pos) {
    const Vec3 s = p * scale;
    c.mesh_vertices.push_back(s.x);
    c.mesh_vertices.push_back(s.y);
    c.mesh_vertices.push_back(s.z);
  }
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (idx[i] >= pos.size() || idx[i + 1] >= pos.size() || idx[i + 2] >= pos.size()) continue;
    c.mesh_indices.push_back(static_cast<int>(idx[i]));
    c.mesh_indices.push_back(static_cast<int>(idx[i + 1]));
    c.mesh_indices.push_back(static_cast<int>(idx[i + 2]));
  }
  if (c.mesh_indices.empty()) return;
  c.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(c.mesh_indices.size() / 3), c.mesh_indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(pos.size()), c.mesh_vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh_array.get(), true);
}

void Impl::place_static(ColliderRec& c) {
  const Transform& t = c.object->transform();
  btTransform pose = pose_of(t);
  if (c.box) pose.setOrigin(to_bt(Vec3(t.world_matrix() * Vec4(c.box->center(), 1.0f))));
  c.static_object->setWorldTransform(pose);
  c.static_object->setInterpolationWorldTransform(pose);
  world->updateSingleAabb(c.static_object.get());
  chain_keys(&t, nullptr, c.pose_key, c.parent_key);
}

static btTransform collider_local(const ColliderRec& c, const BodyRec& b) {
  const Transform& bt = b.object->transform();
  const Transform& ct = c.object->transform();
  const Quat inv = glm::conjugate(bt.rotation());
  const Vec3 centre = c.box ? c.box->center() : Vec3(0);
  const Vec3 world_centre = (&bt == &ct) ? bt.position() + bt.rotation() * (centre * bt.lossy_scale())
                                         : Vec3(ct.world_matrix() * Vec4(centre, 1.0f));
  const Vec3 local = inv * (world_centre - bt.position());
  const Quat rot = (&bt == &ct) ? Quat(1, 0, 0, 0) : glm::normalize(inv * ct.rotation());
  return btTransform(to_bt(rot), to_bt(local));
}

void Impl::flush_structure() {
  structure_dirty = false;
  for (auto& owned : colliders) {
    ColliderRec& c = *owned;
    if (c.owner_dirty) {
      c.owner_dirty = false;
      BodyRec* near = find_owner(c);
      BodyRec* want = c.mesh ? nullptr : near;
      c.near_body = near;
      if (want != c.body) {
        detach_from_owner(c);
        c.body = want;
        if (want) {
          want->colliders.push_back(&c);
          want->layout_dirty = true;
        }
      }
    }
    if (c.shape_dirty) rebuild_shape(c);
    if (!c.body && c.shape && !c.static_object) {
      c.static_object = std::make_unique<btCollisionObject>();
      c.static_object->setCollisionShape(c.shape.get());
      c.static_object->setUserPointer(&c);
      c.static_object->setUserIndex(kStaticObject);
      c.static_object->setFriction(c.comp->friction());
      c.static_object->setRestitution(c.comp->bounciness());
      world->addCollisionObject(c.static_object.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(&c);
      place_static(c);
    }
  }
  for (auto& b : bodies)
    if (b->layout_dirty) rebuild_body(*b);
}

void Impl::rebuild_body(BodyRec& b) {
  b.layout_dirty = false;
  if (b.in_world) world->removeRigidBody(b.rb.get());
  b.in_world = false;
  std::sort(b.colliders.begin(), b.colliders.end(),
            [](const ColliderRec* x, const ColliderRec* y) { return x->id < y->id; });
  const Transform& bt = b.object->transform();
  btCollisionShape* shape = &empty_shape;
  b.compound.reset();
  b.com_local = btTransform::getIdentity();
  if (b.colliders.size() == 1) {
    // One box: the box itself, with the centre of mass at its centre.
    shape = b.colliders[0]->shape.get();
    b.com_local = collider_local(*b.colliders[0], b);
    b.colliders[0]->child_index = 0;
  } else if (b.colliders.size() > 1) {
    b.compound = std::make_unique<btCompoundShape>(b.colliders.size() > 8);
    for (size_t i = 0; i < b.colliders.size(); ++i) {
      b.compound->addChildShape(collider_local(*b.colliders[i], b), b.colliders[i]->shape.get());
      b.colliders[i]->child_index = static_cast<int>(i);
    }
    shape = b.compound.get();
  }
  for (ColliderRec* c : b.colliders) chain_keys(&c->object->transform(), &bt, c->pose_key, c->parent_key);
  b.com_is_identity = b.com_local.getOrigin().isZero() && b.com_local.getRotation() == btQuaternion::getIdentity();

  Rigidbody& rb = *b.comp;
  const btScalar mass = rb.is_kinematic() ? 0 : std::max(rb.mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    if (b.colliders.empty())
      inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a solid ball of radius 0.5
    else
      shape->calculateLocalInertia(mass, inertia);
  }
  if (!b.rb) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(kBodyObject);
    b.rb->setLinearVelocity(to_bt(rb.velocity_));
    b.rb->setAngularVelocity(to_bt(rb.angular_velocity_));
  } else {
    b.rb->setCollisionShape(shape);
    b.rb->setMassProps(mass, inertia);
    b.rb->updateInertiaTensor();
  }
  if (!b.colliders.empty()) {
    b.rb->setFriction(b.colliders[0]->comp->friction());
    b.rb->setRestitution(b.colliders[0]->comp->bounciness());
  }
  b.built_scale = bt.lossy_scale();
  apply_body_settings(b);
  place_body(b, true);
  world->addRigidBody(b.rb.get());
  b.in_world = true;
  apply_body_settings(b);  // gravity: adding the body gives it the world's
  if (b.poses_recorded == 0) {
    b.cur_position = b.prev_position = bt.position();
    b.cur_rotation = b.prev_rotation = bt.rotation();
    b.poses_recorded = 1;
  }
}

void Impl::apply_body_settings(BodyRec& b) {
  if (!b.rb) return;
  Rigidbody& c = *b.comp;
  btRigidBody& rb = *b.rb;
  const unsigned k = c.constraints();
  rb.setLinearFactor(btVector3(k & Rigidbody::FreezePositionX ? 0 : 1, k & Rigidbody::FreezePositionY ? 0 : 1,
                               k & Rigidbody::FreezePositionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(k & Rigidbody::FreezeRotationX ? 0 : 1, k & Rigidbody::FreezeRotationY ? 0 : 1,
                                k & Rigidbody::FreezeRotationZ ? 0 : 1));
  b.write_rotation = (k & Rigidbody::FreezeRotation) != Rigidbody::FreezeRotation;
  rb.setDamping(bullet_damping(c.drag(), step_dt), bullet_damping(c.angular_drag(), step_dt));
  int flags = rb.getFlags();
  if (c.use_gravity()) {
    flags &= ~BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(flags);
    rb.setGravity(to_bt(gravity));
  } else {
    flags |= BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(flags);
    rb.setGravity(btVector3(0, 0, 0));
  }
  int cf = rb.getCollisionFlags();
  if (c.is_kinematic()) {
    rb.setCollisionFlags(cf | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(cf & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
  }
}

void Impl::place_body(BodyRec& b, bool teleport) {
  const btTransform pose = pose_of(b.object->transform()) * b.com_local;
  btRigidBody& rb = *b.rb;
  rb.setWorldTransform(pose);
  // A kinematic body keeps its last pose as the start of this step's motion, so Bullet sees
  // its velocity; anything else jumps.
  if (teleport && !b.comp->is_kinematic()) {
    rb.setInterpolationWorldTransform(pose);
    // Put somewhere else than the last step left it (a respawn): drawn from there, not slid
    // across the screen from where it was.
    const Transform& t = b.object->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (b.poses_recorded > 0 && (p != b.cur_position || q != b.cur_rotation)) {
      b.prev_position = b.cur_position = p;
      b.prev_rotation = b.cur_rotation = q;
    }
  }
  if (b.in_world) {
    world->updateSingleAabb(&rb);
    rb.activate();
  }
  chain_keys(&b.object->transform(), nullptr, b.pose_key, b.parent_key);
}

void Impl::set_step_dt(float dt) {
  if (dt == step_dt) return;
  step_dt = dt;
  for (auto& b : bodies) apply_body_settings(*b);
}

// Per step and per query: follow whatever game code moved.
void Impl::sync_transforms() {
  // Nothing anywhere moved since the last look: the usual case between a frame's queries.
  if (Transform::change_count() == synced_changes) return;
  std::uint64_t key, parent_key;
  for (auto& owned : bodies) {
    BodyRec& b = *owned;
    if (!b.in_world) continue;
    const Transform& t = b.object->transform();
    chain_keys(&t, nullptr, key, parent_key);
    if (key != b.pose_key) {
      if (parent_key != b.parent_key) {
        for (auto& c : colliders) c->owner_dirty = true;
        structure_dirty = true;
      }
      if (t.lossy_scale() != b.built_scale) {
        for (ColliderRec* c : b.colliders) c->shape_dirty = true;
        b.layout_dirty = true;
        structure_dirty = true;
      }
      place_body(b, true);
    }
    // Colliders on children of the body: a child moved against the body moves its shape.
    bool moved = false;
    for (ColliderRec* c : b.colliders) {
      if (c->object == b.object) continue;
      chain_keys(&c->object->transform(), &t, key, parent_key);
      if (key == c->pose_key) continue;
      c->pose_key = key;
      if (parent_key != c->parent_key) {
        c->parent_key = parent_key;
        c->owner_dirty = true;
        structure_dirty = true;
      }
      if (c->object->transform().lossy_scale() != c->built_scale) {
        c->shape_dirty = true;
        structure_dirty = true;
      }
      moved = true;
    }
    if (moved && !b.layout_dirty) {
      if (b.compound) {
        for (ColliderRec* c : b.colliders) b.compound->updateChildTransform(c->child_index, collider_local(*c, b), false);
        b.compound->recalculateLocalAabb();
      } else if (b.colliders.size() == 1) {
        b.com_local = collider_local(*b.colliders[0], b);
        b.com_is_identity = false;
      }
      place_body(b, true);
    }
  }
  for (ColliderRec* c : statics) {
    const Transform& t = c->object->transform();
    chain_keys(&t, nullptr, key, parent_key);
    if (key == c->pose_key) continue;
    if (parent_key != c->parent_key) {
      c->owner_dirty = true;
      structure_dirty = true;
    }
    if (t.lossy_scale() != c->built_scale) {
      c->shape_dirty = true;
      structure_dirty = true;
    }
    place_static(*c);
  }
  if (structure_dirty) flush_structure();
  synced_changes = Transform::change_count();
}

// The step --------------------------------------------------------------------------------

void Impl::step(float dt) {
  set_step_dt(dt);
  prepare();
  for (auto& b : bodies)
    if (b->in_world) b->pre_step_velocity = from_bt(b->rb->getLinearVelocity());

  world->stepSimulation(dt, 0, dt);
  ++steps;

  // Poses back to the transforms.
  for (auto& owned : bodies) {
    BodyRec& b = *owned;
    if (!b.in_world) continue;
    Transform& t = b.object->transform();
    btRigidBody& rb = *b.rb;
    if (!b.comp->is_kinematic() && rb.isActive()) {
      const btTransform pose = b.com_is_identity ? rb.getWorldTransform()
                                                 : rb.getWorldTransform() * b.com_local.inverse();
      t.set_position(from_bt(pose.getOrigin()));
      if (b.write_rotation) t.set_rotation(glm::normalize(from_bt(pose.getRotation())));
      chain_keys(&t, nullptr, b.pose_key, b.parent_key);
    }
    b.prev_position = b.cur_position;
    b.prev_rotation = b.cur_rotation;
    b.cur_position = t.position();
    b.cur_rotation = t.rotation();
    b.poses_recorded = std::min(b.poses_recorded + 1, 2);
  }
  // Our own write-back is no news to us.
  synced_changes = Transform::change_count();

  gather_contacts();
  deliver_contacts();
}

void Impl::gather_contacts() {
  pairs.clear();
  events.clear();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    std::uint32_t ia = id_of(a), ib = id_of(b);
    const bool swapped = ib < ia;
    PairScratch p;
    p.key = swapped ? (std::uint64_t(ib) << 32 | ia) : (std::uint64_t(ia) << 32 | ib);
    p.obj[0] = swapped ? b : a;
    p.obj[1] = swapped ? a : b;
    const btManifoldPoint& first = m->getContactPoint(0);
    p.child[0] = swapped ? first.m_index1 : first.m_index0;
    p.child[1] = swapped ? first.m_index0 : first.m_index1;
    btVector3 j(0, 0, 0), pt(0, 0, 0);
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& cp = m->getContactPoint(k);
      // normalWorldOnB points from B to A: the impulse A received.
      j += cp.m_normalWorldOnB * cp.getAppliedImpulse();
      pt += (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5);
    }
    p.impulse_on_0 = swapped ? -j : j;
    p.point_sum = pt;
    p.points = np;
    pairs.push_back(p);
  }
  // One entry per pair of objects (a compound may bring several manifolds), in id order so
  // callbacks come in the same order run after run.
  std::sort(pairs.begin(), pairs.end(), [](const PairScratch& x, const PairScratch& y) { return x.key < y.key; });
  touching_next.clear();
  for (size_t i = 0; i < pairs.size();) {
    PairScratch merged = pairs[i];
    size_t j = i + 1;
    for (; j < pairs.size() && pairs[j].key == merged.key; ++j) {
      merged.impulse_on_0 += pairs[j].impulse_on_0;
      merged.point_sum += pairs[j].point_sum;
      merged.points += pairs[j].points;
    }
    i = j;
    touching_next.push_back(merged.key);
    if (std::binary_search(touching.begin(), touching.end(), merged.key)) continue;

    ContactEvent e;
    for (int s = 0; s < 2; ++s) {
      const btCollisionObject* o = merged.obj[s];
      if (o->getUserIndex() == kBodyObject) {
        const BodyRec* b = static_cast<const BodyRec*>(o->getUserPointer());
        const ColliderRec* c = nullptr;
        if (!b->colliders.empty()) {
          const int ci = (b->compound && merged.child[s] >= 0 && merged.child[s] < int(b->colliders.size()))
                             ? merged.child[s]
                             : 0;
          c = b->colliders[ci];
        }
        e.object[s] = c ? c->object : b->object;
        e.collider[s] = c ? c->comp : nullptr;
        e.receiver_extra[s] = (c && c->object != b->object) ? b->object : nullptr;
        e.velocity[s] = b->pre_step_velocity;
      } else {
        const ColliderRec* c = static_cast<const ColliderRec*>(o->getUserPointer());
        e.object[s] = c->object;
        e.collider[s] = c->comp;
        e.receiver_extra[s] = nullptr;
        e.velocity[s] = Vec3(0);
      }
    }
    e.impulse_on_0 = from_bt(merged.impulse_on_0);
    e.point = from_bt(merged.point_sum / btScalar(merged.points));
    events.push_back(e);
  }
  touching.swap(touching_next);
}

void Impl::deliver_contacts() {
  if (events.empty()) return;
  // Callbacks may switch objects off or on (removing or adding records) but never destroy
  // objects or components before the frame ends, so the pointers in the events stay good.
  for (size_t i = 0; i < events.size(); ++i) {
    const ContactEvent e = events[i];
    for (int s = 0; s < 2; ++s) {
      const int o = 1 - s;
      Collision col;
      col.other = e.object[o];
      col.other_collider = e.collider[o];
      col.impulse = s == 0 ? e.impulse_on_0 : -e.impulse_on_0;
      col.relative_velocity = e.velocity[o] - e.velocity[s];
      col.point = e.point;
      GameObject* receivers[2] = {e.object[s], e.receiver_extra[s]};
      for (GameObject* r : receivers) {
        if (!r || !r->active_in_hierarchy()) continue;
        const auto& comps = r->components();
        for (size_t k = 0; k < comps.size(); ++k) {
          Component* c = comps[k].get();
          if (c->is_active_and_enabled()) c->on_collision_enter(col);
        }
      }
    }
  }
}

// Queries ---------------------------------------------------------------------------------

namespace {

struct NearestHit : btCollisionWorld::RayResultCallback {
  const btRigidBody* ignore_body = nullptr;
  const BodyRec* ignore_rec = nullptr;
  int child = -1;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!RayResultCallback::needsCollision(proxy)) return false;
    if (!ignore_rec) return true;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == ignore_body) return false;
    if (o->getUserIndex() == kStaticObject && static_cast<const ColliderRec*>(o->getUserPointer())->near_body == ignore_rec)
      return false;
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // A ray that starts inside a shape does not see it.
    if (r.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    normal = normal_in_world ? r.m_hitNormalLocal
                             : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

bool Impl::raycast(const Vec3& from, const Vec3& to, RaycastHit* hit, const Rigidbody* ignore) {
  prepare();
  const btVector3 a = to_bt(from), b = to_bt(to);
  if ((b - a).length2() <= btScalar(1e-12)) return false;
  NearestHit cb;
  if (ignore && ignore->rec_ && ignore->rec_->world == this) {
    cb.ignore_rec = ignore->rec_;
    cb.ignore_body = ignore->rec_->rb.get();
  }
  world->rayTest(a, b, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    RaycastHit h;
    const btCollisionObject* o = cb.m_collisionObject;
    if (o->getUserIndex() == kBodyObject) {
      const BodyRec* br = static_cast<const BodyRec*>(o->getUserPointer());
      const ColliderRec* c = nullptr;
      if (!br->colliders.empty()) {
        const int ci =
            (br->compound && cb.child >= 0 && cb.child < int(br->colliders.size())) ? cb.child : 0;
        c = br->colliders[ci];
      }
      h.collider = c ? c->comp : nullptr;
      h.object = c ? c->object : br->object;
      h.rigidbody = br->comp;
    } else {
      const ColliderRec* c = static_cast<const ColliderRec*>(o->getUserPointer());
      h.collider = c->comp;
      h.object = c->object;
      h.rigidbody = nullptr;
    }
    const btVector3 p = a.lerp(b, cb.m_closestHitFraction);
    h.point = from_bt(p);
    btVector3 n = cb.normal;
    if (n.length2() > btScalar(1e-12)) n.normalize();
    h.normal = from_bt(n);
    h.distance = static_cast<float>((b - a).length() * cb.m_closestHitFraction);
    *hit = h;
  }
  return true;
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
    if (!b.rb->isActive()) continue;
    const Transform& t = b.object->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // Moved by game code since the step (not yet seen by physics): drawn where it was put.
    if (p != b.cur_position || q != b.cur_rotation) continue;
    if (b.prev_position == b.cur_position && b.prev_rotation == b.cur_rotation) continue;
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
  for (auto& b : impl_->bodies) impl_->apply_body_settings(*b);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit* hit,
                           const Rigidbody* ignore) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(max_distance > 0)) return false;
  const float dist = std::min(max_distance, 1e7f);
  return impl_->raycast(origin, origin + direction / len * dist, hit, ignore);
}

bool PhysicsWorld::linecast(const Vec3& a, const Vec3& b, RaycastHit* hit, const Rigidbody* ignore) {
  return impl_->raycast(a, b, hit, ignore);
}

std::size_t PhysicsWorld::body_count() const {
  std::size_t n = 0;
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
