// arachareket: scenery that drives on its own along its forward axis at 30 units per second.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace nl::game {

class arachareket : public nl::Component {
 public:
  static constexpr float kSpeed = 30.0f;  // units per second
  void update() override;
};

}  // namespace nl::game
