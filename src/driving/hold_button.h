// The held-button components of the driving HUD. Each sits on one on-screen control and
// turns the pointer's press and release on that control (mouse, touch, or the key bound
// to it) into a held state of the player car's controller.
#pragma once

#include "platform/core/component.h"

namespace nl {
class GameObject;
}

namespace nl::game {

class velocitytest;

class HoldButton : public Component {
 public:
  bool pressing = false;
  GameObject* surucu = nullptr;         // the player's car, which carries velocitytest
  velocitytest* mainscript = nullptr;  // taken from surucu at set-up

  void awake() override;
  // Bound to the control's pointer-down and pointer-up events.
  void OnPointerDown();
  void OnPointerUp();

 protected:
  virtual void held(bool on) = 0;
};

}  // namespace nl::game
