// Scene queries against the current PhysicsWorld. Distances are in world units (metres),
// directions need not be normalised. Only colliders of active objects that are enabled are
// hit; a ray that starts inside a collider does not see that collider.
#pragma once

#include "platform/core/math.h"

namespace nl {

class Component;
class GameObject;
class Rigidbody;

struct RaycastHit {
  Component* collider = nullptr;  // the BoxCollider or MeshCollider hit
  GameObject* object = nullptr;   // the collider's object (its name() is the hit's name)
  Rigidbody* rigidbody = nullptr; // the body the collider belongs to, or nullptr when static
  Vec3 point{0};                  // world space
  Vec3 normal{0};                 // surface normal at the point, world space, unit length
  float distance = 0;             // from the ray's origin to point
};

class Physics {
 public:
  // The nearest collider along the ray within max_distance. ignore: a body whose colliders
  // the ray passes through (a car looking out from inside its own box). hit is written only
  // when something was hit. False without a PhysicsWorld.
  static bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit* hit = nullptr,
                      const Rigidbody* ignore = nullptr);
  // Whether any collider lies on the segment from a to b; hit gets the one nearest to a.
  static bool linecast(const Vec3& a, const Vec3& b, RaycastHit* hit = nullptr, const Rigidbody* ignore = nullptr);
};

}  // namespace nl
