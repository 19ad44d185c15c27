// HotkeyPanel: a key that shows and hides a panel (F1 for the controls card). It sits on an
// object that stays active; the panel's own close button (or Esc, as its back action) hides
// it again. on_toggle runs before the change with the state asked for, so a screen can make
// room first (the driving scene pauses the run before the card covers it).
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/input/input.h"

namespace nl {

class GameObject;

class HotkeyPanel : public Component {
 public:
  Key key = Key::f1;
  GameObject* panel = nullptr;
  std::function<void(bool show)> on_toggle;

  void show(bool on);
  void toggle();
  void update() override;
};

}  // namespace nl
