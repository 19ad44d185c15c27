// CarCamera: keeps a driving camera level and looking down the road. Every late step it
// eases the camera's world rotation towards the identity, so a camera parented to a body
// that leans or pitches stays steady.
#pragma once

#include "platform/core/component.h"

namespace nl {
class Camera;
}

namespace nl::game {

class CarCamera : public Component {
 public:
  Camera* cam = nullptr;  // the camera on the same object, taken at start

  static constexpr float kLevelRate = 2.0f;  // per second

  void start() override;
  void late_update() override;
};

}  // namespace nl::game
