// ruzgartirbunleri: wind-turbine rotors. Each late frame every rotor turns 1.5 degrees about its own
// forward axis; the step is per frame, not per second, as the scenery was tuned at 60 fps.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace nl::game {

class ruzgartirbunleri : public nl::Component {
 public:
  static constexpr float kDegreesPerFrame = 1.5f;
  std::vector<GameObject*> ruzgartirbun;  // the rotor hubs
  void late_update() override;
};

}  // namespace nl::game
