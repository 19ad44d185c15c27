// camerashake: a short decaying jolt of a driving camera when the player's car hits a wall
// or a traffic car. The intensity drops by shake_decay per rendered frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {
class Transform;
}

namespace nl::game {

class camerashake : public Component {
 public:
  Vec3 originPosition{0};
  Quat originRotation{1, 0, 0, 0};
  float shake_decay = 0;
  float shake_intensity = 0;
  bool shaking = false;
  Transform* _transform = nullptr;

  static constexpr float kDecayPerFrame = 0.002f;
  static constexpr float kCollisionShake = 0.05f;

  // Starts, or restarts, a shake of radius girdi; a shake under way keeps its origin.
  void Shake(float girdi);

  void on_enable() override;
  void update() override;
};

}  // namespace nl::game
