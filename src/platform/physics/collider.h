// Collider: the common part of BoxCollider and MeshCollider. A collider belongs to the
// nearest Rigidbody on its own object or an ancestor; without one it is static (road, walls,
// scenery) and still follows its Transform when game code moves it (cheaply: a moved static
// collider only updates its bounds). Switching the component off (set_enabled(false)) or its
// object off takes it out of the world; switching it on brings it back.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

class Rigidbody;

namespace physics_detail {
struct Impl;
struct ColliderRec;
}  // namespace physics_detail

class Collider : public Component {
 public:
  ~Collider() override;

  // The body this collider is part of, or nullptr when it is static (or not in a world).
  Rigidbody* attached_rigidbody() const;
  bool in_world() const { return rec_ != nullptr; }

  // Surface: friction coefficient (≥ 0, default 0.6) and bounciness (0 = no bounce, 1 = fully
  // elastic). Two touching surfaces use the average of their values. A body made of several
  // colliders uses its first collider's values.
  float friction() const { return friction_; }
  void set_friction(float f);
  float bounciness() const { return bounciness_; }
  void set_bounciness(float b);

  void on_enable() override;
  void on_disable() override;

 protected:
  Collider() = default;
  // Shape parameters changed: the world rebuilds the shape before the next step or query.
  void shape_changed();

 private:
  friend struct physics_detail::Impl;
  physics_detail::ColliderRec* rec_ = nullptr;
  float friction_ = 0.6f;
  float bounciness_ = 0;
};

}  // namespace nl
