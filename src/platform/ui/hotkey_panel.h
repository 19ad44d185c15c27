// HotkeyPanel: a key that shows and hides a panel (F1 for the controls card). It sits on an
// object that stays active; the panel's own close button (or Esc, as its back action) hides
// it again. on_toggle runs before the change with the state asked for, so a screen can make
// room first (the driving scene pauses the run before the card covers it).
//
// With an `action` the binding table says which keys and pad buttons toggle it (remappable
// like any action); while the table has no row for the action, `key` does.
#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/input/input.h"

namespace nl {

class GameObject;

class HotkeyPanel : public Component {
 public:
  Key key = Key::f1;
  std::string action;  // e.g. "controls_card"; empty = `key` only
  GameObject* panel = nullptr;
  std::function<void(bool show)> on_toggle;

  void show(bool on);
  void toggle();
  void update() override;
};

}  // namespace nl
