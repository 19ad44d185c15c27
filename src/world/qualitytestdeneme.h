// qualitytestdeneme: sets the graphics quality to level 1 (good) at the first-frame start.
#pragma once

#include "platform/core/component.h"

namespace nl::game {

class qualitytestdeneme : public nl::Component {
 public:
  void start() override;
};

}  // namespace nl::game
