// The world's structure and its sync with game code: collider shapes (boxes and meshes),
// bodies built as compounds of their colliders, body settings, and following the Transforms
// game code moved since the last step or query.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace nl::physics_detail {

namespace {

Vec3 abs3(const Vec3& v) { return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// Carries no scale: shapes have it built into their dimensions.
btTransform pose_of(const Transform& t) {
  return btTransform(to_bt(t.rotation()), to_bt(t.position()));
}

// Damping factor d such that Bullet's v × (1 − d)^dt equals v / (1 + drag × dt).
btScalar bullet_damping(float drag, float dt) {
  // Drag 1 at dt 0.02 gives d = 1 − 1.02^-50, about 0.63; Bullet then multiplies v by 0.37^0.02,
  // about 0.98, which is 1 / 1.02. The guard also keeps dt out of the division when it is zero.
  if (drag <= 0 || dt <= 0) return 0;
  const double d = 1.0 - std::pow(1.0 + double(drag) * dt, -1.0 / dt);
  return static_cast<btScalar>(std::clamp(d, 0.0, 1.0));
}

}  // namespace

// Structure -------------------------------------------------------------------------------

void Impl::rebuild_shape(ColliderRec& c) {
  c.shape_dirty = false;
  // Whatever uses the old shape lets go of it first.
  release_shape_users(c);
  const Vec3 scale = c.object->transform().lossy_scale();
  // sync_transforms compares against this to notice that the shape no longer fits the object's
  // scale.
  c.built_scale = scale;
  // The mesh shape points to mesh_array, which points into the vertex and index vectors, so they
  // are given up in that order before the vectors are refilled.
  c.shape.reset();
  c.mesh_array.reset();
  if (c.box) {
    // A mirrored scale must not give negative extents: size (2, 1, 1) with scale (-3, 1, 1)
    // becomes (3, 0.5, 0.5). The next line keeps a flat box from having no thickness at all.
    Vec3 half = abs3(c.box->size() * scale) * 0.5f;
    half = glm::max(half, Vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(to_bt(half));
    const float smallest = std::min({half.x, half.y, half.z});
    // The margin must stay inside the box. A smallest half extent of 0.05 gives 0.025; from 0.08
    // upwards it is 0.04.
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
  // One or two indices left over at the end form no triangle, and an index past the positions
  // would make Bullet read beyond the vertex array.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (idx[i] >= pos.size() || idx[i + 1] >= pos.size() || idx[i + 2] >= pos.size()) continue;
    c.mesh_indices.push_back(static_cast<int>(idx[i]));
    c.mesh_indices.push_back(static_cast<int>(idx[i + 1]));
    c.mesh_indices.push_back(static_cast<int>(idx[i + 2]));
  }
  // With no triangle left the shape stays null, and flush_structure then creates no static object
  // for this collider.
  if (c.mesh_indices.empty()) return;
  // Bullet keeps these pointers and copies nothing, so both vectors must stay unchanged for as
  // long as the shape lives.
  c.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(c.mesh_indices.size() / 3), c.mesh_indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(pos.size()), c.mesh_vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh_array.get(), true);
}

// A box is placed at its centre, taken through the full world matrix so that scale and parents
// count. Mesh vertices are relative to the object's origin, so a mesh needs no offset. The
// collider must already be in the world, because its broadphase bounds are updated here.
void Impl::place_static(ColliderRec& c) {
  const Transform& t = c.object->transform();
  btTransform pose = pose_of(t);
  if (c.box) pose.setOrigin(to_bt(Vec3(t.world_matrix() * Vec4(c.box->center(), 1.0f))));
  c.static_object->setWorldTransform(pose);
  c.static_object->setInterpolationWorldTransform(pose);
  world->updateSingleAabb(c.static_object.get());
  chain_keys(&t, nullptr, c.pose_key, c.parent_key);
}

// Pose of a collider in its body's frame, with the body's position and rotation taken out but not
// its scale. For an unrotated body at (10, 0, 0), a box centred at (10, 2, 0) in the world gets
// (0, 2, 0).
static btTransform collider_local(const ColliderRec& c, const BodyRec& b) {
  const Transform& bt = b.object->transform();
  const Transform& ct = c.object->transform();
  const Quat inv = glm::conjugate(bt.rotation());
  const Vec3 centre = c.box ? c.box->center() : Vec3(0);
  // On the body's own object the matrix is bypassed, so a box with a zero centre comes out at
  // exactly zero, as the com_is_identity test needs.
  const Vec3 world_centre = (&bt == &ct) ? bt.position() + bt.rotation() * (centre * bt.lossy_scale())
                                         : Vec3(ct.world_matrix() * Vec4(centre, 1.0f));
  const Vec3 local = inv * (world_centre - bt.position());
  const Quat rot = (&bt == &ct) ? Quat(1, 0, 0, 0) : glm::normalize(inv * ct.rotation());
  return btTransform(to_bt(rot), to_bt(local));
}

// Applies pending changes in order of dependence: owners, then shapes, then static objects, and
// bodies last, since rebuild_body uses the finished shapes of the colliders it owns.
void Impl::flush_structure() {
  structure_dirty = false;
  for (auto& owned : colliders) {
    ColliderRec& c = *owned;
    if (c.owner_dirty) {
      c.owner_dirty = false;
      BodyRec* near = find_owner(c);
      // Meshes never join a body and stay static; near_body still remembers the body above them,
      // so a ray ignoring that body can skip them.
      BodyRec* want = c.mesh ? nullptr : near;
      c.near_body = near;
      if (want != c.body) {
        // Runs while c.body still names the old owner.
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
      // The mask leaves out the static group, so static colliders are not tested against each
      // other.
      world->addCollisionObject(c.static_object.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(&c);
      place_static(c);
    }
  }
  for (auto& b : bodies)
    if (b->layout_dirty) rebuild_body(*b);
}

// Builds the body's shape, mass and placement anew from its current colliders. The btRigidBody
// itself is kept after the first time, so its velocities survive a rebuild.
void Impl::rebuild_body(BodyRec& b) {
  b.layout_dirty = false;
  // The body leaves the world while its shape and mass change, as Bullet holds bounds and contacts
  // made for the old ones.
  if (b.in_world) world->removeRigidBody(b.rb.get());
  b.in_world = false;
  // Id order makes child indices, and the collider that supplies friction and bounciness,
  // independent of the order of attachment.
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
    // com_local stays the identity here: the children are laid out around the object's origin,
    // which serves as the centre of mass. Above 8 children the compound gets a bounds tree.
    b.compound = std::make_unique<btCompoundShape>(b.colliders.size() > 8);
    for (size_t i = 0; i < b.colliders.size(); ++i) {
      b.compound->addChildShape(collider_local(*b.colliders[i], b), b.colliders[i]->shape.get());
      b.colliders[i]->child_index = static_cast<int>(i);
    }
    shape = b.compound.get();
  }
  // These keys are taken relative to the body, so moving the whole body does not make its
  // colliders look moved.
  for (ColliderRec* c : b.colliders) chain_keys(&c->object->transform(), &bt, c->pose_key, c->parent_key);
  b.com_is_identity = b.com_local.getOrigin().isZero() && b.com_local.getRotation() == btQuaternion::getIdentity();

  Rigidbody& rb = *b.comp;
  // Bullet takes mass 0 as not dynamic, which suits a kinematic body; any other is kept at 1e-4 or
  // more.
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
    // Velocities held by the component before the Bullet body existed are handed over once, at
    // creation.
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
  // The kinematic flag has to be set before addRigidBody, which chooses the collision group by it.
  apply_body_settings(b);
  place_body(b, true);
  world->addRigidBody(b.rb.get());
  b.in_world = true;
  apply_body_settings(b);  // gravity: adding the body gives it the world's
  // First placement: both poses start out the same, so there is no motion to draw yet.
  if (b.poses_recorded == 0) {
    b.cur_position = b.prev_position = bt.position();
    b.cur_rotation = b.prev_rotation = bt.rotation();
    b.poses_recorded = 1;
  }
}

void Impl::apply_body_settings(BodyRec& b) {
  // set_step_dt walks all bodies, including ones not built yet; rebuild_body applies their
  // settings later.
  if (!b.rb) return;
  Rigidbody& c = *b.comp;
  btRigidBody& rb = *b.rb;
  const unsigned k = c.constraints();
  // A factor of 0 locks an axis and 1 leaves it free: FreezePositionY alone gives (1, 0, 1).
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
    // The flag stops Bullet from handing out the world's gravity again when the body is added; the
    // zero vector clears what it already has.
    flags |= BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(flags);
    rb.setGravity(btVector3(0, 0, 0));
  }
  int cf = rb.getCollisionFlags();
  if (c.is_kinematic()) {
    rb.setCollisionFlags(cf | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body must not fall asleep. On the way back forceActivationState is needed,
    // because Bullet's plain setter refuses to leave DISABLE_DEACTIVATION.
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
  // Bounds and sleep state matter only inside the world; a sleeping body would otherwise hang
  // where it was put.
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
      // A new parent chain can change which body is nearest to a collider, so all of them look for
      // their owner again.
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
      // A collider on the body's own object cannot move against it.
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
    // A body due for a rebuild gets all this from rebuild_body at the end.
    if (moved && !b.layout_dirty) {
      if (b.compound) {
        // The bounds are left alone for each child and worked out once after the loop.
        for (ColliderRec* c : b.colliders) b.compound->updateChildTransform(c->child_index, collider_local(*c, b), false);
        b.compound->recalculateLocalAabb();
      } else if (b.colliders.size() == 1) {
        // The centre of mass follows the single box, so the body is placed again below. Clearing
        // com_is_identity is right even for a zero offset: step() then just multiplies by an
        // identity inverse.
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
  // The loops above only mark changes; owners and shapes are changed here, once no list is being
  // walked.
  if (structure_dirty) flush_structure();
  synced_changes = Transform::change_count();
}

}  // namespace nl::physics_detail
