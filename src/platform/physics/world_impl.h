// Private to the physics module: the world's records and the Bullet objects behind them.
// Only physics/*.cpp include this (and with it Bullet).
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace nl {
class BoxCollider;
class Collider;
class Component;
class GameObject;
class MeshCollider;
class Rigidbody;
class Transform;
struct RaycastHit;
}  // namespace nl

namespace nl::physics_detail {

inline btVector3 to_bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 from_bt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion to_bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat from_bt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// What a Bullet collision object's user index says its user pointer is.
enum ObjectKind : int { kBodyObject = 1, kStaticObject = 2 };

struct Impl;
struct BodyRec;

struct ColliderRec {
  Impl* world = nullptr;
  Collider* comp = nullptr;
  BoxCollider* box = nullptr;    // exactly one of box / mesh
  MeshCollider* mesh = nullptr;
  GameObject* object = nullptr;
  std::uint32_t id = 0;

  BodyRec* body = nullptr;       // the body whose shape this is part of, or nullptr (static)
  BodyRec* near_body = nullptr;  // the body it sits under (also for static meshes under one)
  int child_index = 0;           // its index in the body's compound shape

  std::unique_ptr<btCollisionShape> shape;
  // A mesh collider's own copy of its triangles (Bullet reads them in place).
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_array;
  std::unique_ptr<btCollisionObject> static_object;  // while static and with a shape

  bool shape_dirty = true;       // centre, size, mesh or scale changed
  bool owner_dirty = true;       // its nearest body may have changed
  std::uint64_t pose_key = 0;    // transform chain key at the last sync (statics: whole chain)
  std::uint64_t parent_key = 0;  // parent pointers of the chain, to notice re-parenting
  Vec3 built_scale{1};
};

struct BodyRec {
  Impl* world = nullptr;
  Rigidbody* comp = nullptr;
  GameObject* object = nullptr;
  std::uint32_t id = 0;

  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> colliders;
  btTransform com_local = btTransform::getIdentity();  // object pose × com_local = Bullet pose
  bool com_is_identity = true;
  bool in_world = false;
  bool layout_dirty = true;
  bool write_rotation = true;

  std::uint64_t pose_key = 0;
  std::uint64_t parent_key = 0;
  Vec3 built_scale{1};
  Vec3 pre_step_velocity{0};
  Vec3 prev_position{0}, cur_position{0};
  Quat prev_rotation{1, 0, 0, 0}, cur_rotation{1, 0, 0, 0};
  int poses_recorded = 0;
};

struct ContactEvent {
  GameObject* object[2];
  Component* collider[2];
  GameObject* receiver_extra[2];  // the collider's own object when it is a child of the body
  Vec3 impulse_on_0;
  Vec3 velocity[2];
  Vec3 point;
};

struct PairScratch {
  std::uint64_t key;
  const btCollisionObject* obj[2];  // obj[0] has the smaller id
  int child[2];
  btVector3 impulse_on_0;
  btVector3 point_sum;
  int points;
};

struct Impl {
  Impl();
  ~Impl();

  // Registration from the components' on_enable / on_disable.
  BodyRec* add_body(Rigidbody* rb);
  void remove_body(BodyRec* b);
  ColliderRec* add_collider(Collider* c);
  void remove_collider(ColliderRec* c);
  void mark_structure() { structure_dirty = true; }

  // Brings Bullet up to date with game code: structure first, then moved transforms.
  void flush_structure();
  void sync_transforms();
  void prepare() {
    if (structure_dirty) flush_structure();
    sync_transforms();
  }

  void step(float dt);
  bool raycast(const Vec3& from, const Vec3& to, RaycastHit* hit, const Rigidbody* ignore);

  // Body pose helpers.
  void place_body(BodyRec& b, bool teleport);  // Bullet pose from the Transform
  void apply_body_settings(BodyRec& b);
  void set_step_dt(float dt);

  // Internals.
  void rebuild_shape(ColliderRec& c);
  void rebuild_body(BodyRec& b);
  void detach_from_owner(ColliderRec& c);
  // Takes out of the world whatever uses the collider's shape (its static object, or its
  // body until the body's compound is rebuilt).
  void release_shape_users(ColliderRec& c);
  void place_static(ColliderRec& c);
  BodyRec* find_owner(const ColliderRec& c) const;
  void gather_contacts();
  void deliver_contacts();
  void forget_all();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btEmptyShape empty_shape;

  std::vector<std::unique_ptr<BodyRec>> bodies;          // registration order
  std::vector<std::unique_ptr<ColliderRec>> colliders;   // registration order
  std::vector<ColliderRec*> statics;                     // static colliders with an object in Bullet
  bool structure_dirty = false;
  std::uint32_t next_id = 1;
  std::uint64_t steps = 0;
  std::uint64_t synced_changes = ~std::uint64_t(0);  // Transform::change_count() at the last sync
  float step_dt = 0.02f;
  Vec3 gravity{0, -9.81f, 0};

  // Pairs touching after the last step (sorted keys) and this step's scratch.
  std::vector<std::uint64_t> touching, touching_next;
  std::vector<PairScratch> pairs;
  std::vector<ContactEvent> events;
};

// A key that changes whenever any transform on the chain from t up to (not including) stop
// changes, and one that changes when the chain's parent links do.
void chain_keys(const Transform* t, const Transform* stop, std::uint64_t& pose_key, std::uint64_t& parent_key);

}  // namespace nl::physics_detail
