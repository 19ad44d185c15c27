// BlobShadow: a soft dark ellipse on the ground under its object (the car shadow). It lies
// flat at ground_y + lift, follows the object's x, z and yaw, and fades as the object rises.
// Hidden at quality 0.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

class BlobShadow : public Component {
 public:
  Vec2 size{2.6f, 5.2f};  // m across (x) and along (z) the object
  Vec3 offset{0, 0, 0};   // m, in the object's frame (x, z used)
  float ground_y = 0.0f;  // world height of the road surface
  float lift = 0.03f;     // m above the ground, against z-fighting
  float opacity = 0.6f;
  float fade_height = 3.0f;  // m of object height above the ground at which it is gone

  void on_enable() override;
  void on_disable() override;
  ~BlobShadow() override;
};

}  // namespace nl
