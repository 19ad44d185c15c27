// The held-button components of the driving HUD. Each sits on one on-screen control and
// turns the pointer's press and release on that control (mouse, touch, or the key bound
// to it) into a held state of the player car's controller.
//
// They take the pointer events themselves rather than through the control's Button: the
// Button forgets its presses when its object is switched off, but a control can vanish
// while held (the whole HUD behind the pause menu, the nitro button when the tank runs dry)
// and the release that follows must still let go of the car's held state.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/pointer.h"

namespace nl {
class GameObject;
}

namespace nl::game {

class velocitytest;

class HoldButton : public Component, public PointerHandler {
 public:
  bool pressing = false;
  GameObject* surucu = nullptr;         // the player's car, which carries velocitytest
  velocitytest* mainscript = nullptr;  // taken from surucu at set-up

  void awake() override;
  // The held state's edges: set or clear `pressing`, then tell the car.
  void OnPointerDown();
  void OnPointerUp();

  // One more or one fewer holder (a touch, a bound key, the gamepad's stick). The first
  // holder presses, the last one to let go releases; a release with no holder is ignored.
  void press();
  void release();
  int holders() const { return holders_; }
  // Of those, the touches (a finger or the mouse); the rest are keys, the pad or the stick.
  int touch_holders() const { return touch_holders_; }

  // PointerHandler: presses count only while the control's Button would take them;
  // releases always count, even after the control was hidden.
  void on_pointer_down(const PointerEvent&) override;
  void on_pointer_up(const PointerEvent&) override;
  bool pointer_interactable() const override;

 protected:
  virtual void held(bool on) = 0;
  // Who holds it changed (a finger joined or left a key's hold).
  virtual void holders_changed() {}

 private:
  int holders_ = 0;
  int touch_holders_ = 0;
};

}  // namespace nl::game
