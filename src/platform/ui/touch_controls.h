// TouchControls: on the container of a screen's on-screen controls (a driving HUD's steer,
// brake, throttle, nitro, horn and camera buttons). While the player plays by keyboard or
// pad the controls fade out of sight; the first touch or mouse press anywhere brings them
// back, and one that lands where a control is presses it, as the player who knows the
// layout expects. The keys bound to the controls keep pressing them while they are hidden.
//
// The container needs a CanvasGroup (added when missing). `mode` is the player's setting:
// automatic (as above), always shown, never shown.
#pragma once

#include "platform/core/component.h"

namespace nl {

class CanvasGroup;

class TouchControls : public Component {
 public:
  enum class Mode { automatic, always, never };
  Mode mode = Mode::automatic;
  float fade_time = 0.15f;  // s, real time

  // Whether the controls are meant to show now (the fade follows).
  bool wanted() const;
  bool shown() const;  // visible at all (not fully faded out)

  void awake() override;
  void update() override;

 private:
  CanvasGroup* group_ = nullptr;
};

}  // namespace nl
