// menuarac180: puts the showroom stage at the world origin once, before the first frame.
#pragma once

#include "platform/core/component.h"

namespace nl::game {

class menuarac180 : public Component {
 public:
  void start() override;
};

}  // namespace nl::game
