// One fixed step of the world (Bullet step, poses written back, contacts gathered during
// the step and delivered after it) and the ray queries.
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

// The user index tells which record type the user pointer holds, so both must be set together on
// an object before it can show up in a contact.
std::uint32_t id_of(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return static_cast<const BodyRec*>(o->getUserPointer())->id;
  return static_cast<const ColliderRec*>(o->getUserPointer())->id;
}

}  // namespace

// The step --------------------------------------------------------------------------------

void Impl::step(float dt) {
  // Damping is worked out from the step length, so a changed dt has to reach the bodies before
  // they are simulated.
  set_step_dt(dt);
  prepare();
  // The solver changes velocities when bodies collide. Contact events need the speed of approach,
  // so it is saved here, after the sync and before the step.
  for (auto& b : bodies)
    if (b->in_world) b->pre_step_velocity = from_bt(b->rb->getLinearVelocity());

  // With zero substeps allowed, Bullet advances by exactly dt in one go and keeps no leftover time
  // of its own.
  world->stepSimulation(dt, 0, dt);
  ++steps;

  // Poses back to the transforms.
  for (auto& owned : bodies) {
    BodyRec& b = *owned;
    if (!b.in_world) continue;
    Transform& t = b.object->transform();
    btRigidBody& rb = *b.rb;
    // Kinematic bodies take their pose from the Transform, never the other way round, and a
    // sleeping body has not moved.
    if (!b.comp->is_kinematic() && rb.isActive()) {
      // Bullet's pose is that of the centre of mass, object pose × com_local, so the inverse gets
      // back to the object. With com_local at (0, 1, 0), no rotation and the body at (0, 5, 0),
      // the object goes to (0, 4, 0).
      const btTransform pose = b.com_is_identity ? rb.getWorldTransform()
                                                 : rb.getWorldTransform() * b.com_local.inverse();
      t.set_position(from_bt(pose.getOrigin()));
      if (b.write_rotation) t.set_rotation(glm::normalize(from_bt(pose.getRotation())));
      // Without fresh keys the next sync would take this write for a move by game code and
      // teleport the body.
      chain_keys(&t, nullptr, b.pose_key, b.parent_key);
    }
    // Kinematic and sleeping bodies shift their poses too, so one that stops ends up with equal
    // previous and current poses.
    b.prev_position = b.cur_position;
    b.prev_rotation = b.cur_rotation;
    b.cur_position = t.position();
    b.cur_rotation = t.rotation();
    b.poses_recorded = std::min(b.poses_recorded + 1, 2);
  }
  // Our own write-back is no news to us.
  synced_changes = Transform::change_count();

  // Contacts are copied out of Bullet before any callback can change the world. Transforms moved
  // by callbacks raise the change count after it was stored above, so the next sync still sees
  // them.
  gather_contacts();
  deliver_contacts();
}

// Reduces Bullet's manifolds to one entry per touching pair and makes an event only for pairs that
// were not touching after the previous step.
void Impl::gather_contacts() {
  pairs.clear();
  events.clear();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    // Bullet keeps a manifold while the bounds are near each other; without points nothing
    // touches.
    if (np == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    std::uint32_t ia = id_of(a), ib = id_of(b);
    // The smaller id always goes first, so a pair has the same key whichever way Bullet orders it.
    // Ids 7 and 3 are swapped: the key is 3 << 32 | 7 and obj[0] is the object with id 3.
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
    // The sum is what Bullet's body A received. After a swap obj[0] is body B, which received the
    // opposite.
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
    // Recorded before the test below, so a lasting contact is still known next step. Keys arrive
    // in ascending order, which the binary search in the next step relies on.
    touching_next.push_back(merged.key);
    if (std::binary_search(touching.begin(), touching.end(), merged.key)) continue;

    ContactEvent e;
    for (int s = 0; s < 2; ++s) {
      const btCollisionObject* o = merged.obj[s];
      if (o->getUserIndex() == kBodyObject) {
        const BodyRec* b = static_cast<const BodyRec*>(o->getUserPointer());
        const ColliderRec* c = nullptr;
        if (!b->colliders.empty()) {
          // The child index picks a collider only in a compound. A single box, or an index of -1
          // or out of range, falls back to the first collider.
          const int ci = (b->compound && merged.child[s] >= 0 && merged.child[s] < int(b->colliders.size()))
                             ? merged.child[s]
                             : 0;
          c = b->colliders[ci];
        }
        e.object[s] = c ? c->object : b->object;
        e.collider[s] = c ? c->comp : nullptr;
        // A collider on a child object reports to the body's object as well; null when both are
        // the same object, so that it is not called twice.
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
    // Dividing only after the merge gives each contact point the same weight, whichever manifold
    // it came from.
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
      // Both values are seen from the receiver. One falling at (0, -3, 0) onto a static collider
      // gets a relative velocity of (0, 3, 0).
      col.impulse = s == 0 ? e.impulse_on_0 : -e.impulse_on_0;
      col.relative_velocity = e.velocity[o] - e.velocity[s];
      col.point = e.point;
      GameObject* receivers[2] = {e.object[s], e.receiver_extra[s]};
      for (GameObject* r : receivers) {
        // Asked for each receiver in turn, because an earlier callback may have switched this one
        // off.
        if (!r || !r->active_in_hierarchy()) continue;
        const auto& comps = r->components();
        // Indexing with the size read again each turn keeps the walk valid if a callback adds a
        // component.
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

// Keeps the nearest hit: each accepted hit shortens the ray for the tests that follow. It can
// leave out one body along with the static colliders that belong to it.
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
    // A mesh collider under a body is a static object of its own, so it has to be recognised by
    // its near_body.
    if (o->getUserIndex() == kStaticObject && static_cast<const ColliderRec*>(o->getUserPointer())->near_body == ignore_rec)
      return false;
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // A ray that starts inside a shape does not see it.
    if (r.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // For a compound Bullet passes the child's index in m_triangleIndex; a plain shape brings no
    // shape info, hence -1.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    normal = normal_in_world ? r.m_hitNormalLocal
                             : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

// Returns false and leaves *hit untouched when nothing is hit; hit may be null if only the answer
// matters.
bool Impl::raycast(const Vec3& from, const Vec3& to, RaycastHit* hit, const Rigidbody* ignore) {
  prepare();
  const btVector3 a = to_bt(from), b = to_bt(to);
  // A ray shorter than about 1e-6 has no usable direction and counts as a miss.
  if ((b - a).length2() <= btScalar(1e-12)) return false;
  NearestHit cb;
  // A Rigidbody without a record in this world excludes nothing.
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
    // The fraction runs along the whole ray: from (0, 0, 0) to (10, 0, 0), 0.25 gives the point
    // (2.5, 0, 0) and a distance of 2.5.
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

}  // namespace nl::physics_detail
