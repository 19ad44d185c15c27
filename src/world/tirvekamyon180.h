// tirvekamyon180: turns a model round (180 degrees about its own vertical axis) once, at scene set-up.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace nl::game {

class tirvekamyon180 : public nl::Component {
 public:
  void awake() override;
};

}  // namespace nl::game
