// Selectable: the shared part of Button, Slider and Toggle: interactable, the looks
// (normal / pressed / disabled tints on a target graphic, a small press scale), the
// optional input action whose key or gamepad press counts as a press of this control, and
// its place in keyboard and gamepad navigation (see UiSystem: focus).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/pointer.h"

namespace nl {

class Graphic;

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable() const { return interactable_; }
  void set_interactable(bool on);

  // The graphic the looks apply to; by default the Image (or first Graphic) on this object.
  Graphic* target_graphic = nullptr;
  Color normal_tint{1, 1, 1, 1};
  Color pressed_tint{0.78f, 0.78f, 0.78f, 1};
  Color disabled_tint{0.55f, 0.55f, 0.55f, 0.6f};
  float pressed_scale = 0.95f;  // the element shrinks a little while held; 1 = off

  // An input action name from the input module's binding table ("throttle", "pause"); its
  // key/gamepad press and release are delivered as a press and release of this control.
  std::string action;

  // Keyboard and gamepad navigation. Every control a finger could press right now can take
  // the focus unless it opts out (controls reached by their own keys, decoration).
  bool focusable = true;
  // Where focus starts on a screen or in a panel that opens: the control with the highest
  // priority (the screen's main action), ties going to the first in reading order.
  int focus_priority = 0;
  // The screen's back action: Esc, Backspace or the pad's B press the top-most one in view
  // (a pop-up's close button, the menu's back button, the pause menu's resume).
  bool back_action = false;

  // Number of touches (and keys) holding it right now.
  int press_count() const { return press_count_; }
  bool is_pressed() const { return press_count_ > 0; }

  bool pointer_interactable() const override;
  void on_pointer_down(const PointerEvent&) override;
  void on_pointer_up(const PointerEvent&) override;
  void awake() override;
  void on_disable() override;

  // Applies the current look to the target graphic (called when state changes).
  void refresh_look();

 protected:
  virtual void pressed(const PointerEvent&) {}
  virtual void released(const PointerEvent&) {}
  Graphic* resolve_target();

 private:
  bool interactable_ = true;
  int press_count_ = 0;
  bool scaled_ = false;
};

}  // namespace nl
