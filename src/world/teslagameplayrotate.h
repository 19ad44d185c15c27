// teslagameplayrotate: turns a model a quarter turn (-90 degrees about its own vertical axis) once, at
// scene set-up.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace nl::game {

class teslagameplayrotate : public nl::Component {
 public:
  void awake() override;
};

}  // namespace nl::game
