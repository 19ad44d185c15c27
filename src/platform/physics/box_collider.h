// BoxCollider: a box of the given size around the given centre, both in the object's local
// units (so the Transform's scale scales them). The traffic reads a car's length as size().z.
#pragma once

#include "platform/physics/collider.h"

namespace nl {

class BoxCollider : public Collider {
 public:
  const Vec3& center() const { return center_; }
  void set_center(const Vec3& c);
  const Vec3& size() const { return size_; }
  void set_size(const Vec3& s);  // each axis ≥ 0

 private:
  Vec3 center_{0};
  Vec3 size_{1};
};

}  // namespace nl
