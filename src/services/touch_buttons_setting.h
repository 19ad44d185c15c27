// TouchButtonsSetting: a run's on-screen driving controls follow the player's "touch
// buttons" setting (platform/ui/display_settings.h). "Never" fades them out and lets
// touches through; their keys and pad buttons still press them. "Always" and "auto" show
// them (the run decides which of the scheme's buttons exist at all).
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace nl {
class GameObject;
}

namespace nl::game {

class TouchButtonsSetting : public Component {
 public:
  std::vector<GameObject*> controls;

  void awake() override { apply(); }
  void update() override;
  bool hidden() const { return hidden_; }

 private:
  void apply();
  unsigned seen_ = 0;
  bool hidden_ = false;
};

}  // namespace nl::game
