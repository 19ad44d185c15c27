// menucamerac: the showroom camera. Follows its target at a distance and height, turning
// towards the target's motion (or its heading) with smoothed yaw and height, and looks at a
// point a little above the target.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {
class Transform;
}

namespace nl::game {

class menucamerac : public Component {
 public:
  Transform* target = nullptr;
  float distance = 10;
  float height = 5;
  float targetHeightRatio = 0.5f;
  float heightDamping = 2;
  float rotationDamping = 3;
  bool followVelocity = true;
  float velocityDamping = 5;
  Vec3 lastPos{0};
  Vec3 currentVelocity{0};
  float wantedRotationAngle = 0;
  bool reset = true;

  void update() override;
};

}  // namespace nl::game
