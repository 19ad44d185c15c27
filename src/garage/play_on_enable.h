// PlayOnEnable: plays a state of the animator on its object whenever the object is switched
// on, so panels that the garage shows and hides directly still arrive with a little motion.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace nl::game {

class PlayOnEnable : public Component {
 public:
  std::string state;
  void on_enable() override;
};

}  // namespace nl::game
