// yeldegirmenleri: windmill sails. Each late frame every sail cross turns 1.5 degrees about its own
// right axis (the sails face along x in the windmill models).
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace nl::game {

class yeldegirmenleri : public nl::Component {
 public:
  static constexpr float kDegreesPerFrame = 1.5f;
  std::vector<GameObject*> ruzgartirbun;  // the sail crosses
  void late_update() override;
};

}  // namespace nl::game
