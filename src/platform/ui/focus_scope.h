// FocusScope: marks a panel for keyboard and gamepad navigation. When a scope's controls
// come into view (the panel opened), the focus moves into it: to `first` when that can take
// the focus, else to its highest-priority control. A modal scope keeps the focus inside
// while it is open (a pop-up over a screen that stays partly in view). When the panel
// closes, the focus goes back to where it was before, if that is still there.
#pragma once

#include "platform/core/component.h"

namespace nl {

class GameObject;

class FocusScope : public Component {
 public:
  bool modal = false;
  GameObject* first = nullptr;  // where the focus goes when the panel opens (optional)
};

}  // namespace nl
