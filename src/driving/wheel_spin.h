// WheelSpin: rolls a wheel's tyre about its axle at the speed the car moves, so the wheels
// read as turning. It sits on the tyre under the wheel's pivot, which the controller steers.
#pragma once

#include "platform/core/component.h"

namespace nl {
class Rigidbody;
}

namespace nl::game {

class WheelSpin : public Component {
 public:
  Rigidbody* body = nullptr;  // the car's body
  float radius = 0.33f;       // m
  float direction = 1;        // -1 for wheels turned round (the left side)
  float angle = 0;            // degrees

  void late_update() override;
};

}  // namespace nl::game
