// Small motion for the boot and loading screens, in real (unscaled) time so it never
// depends on the game's time scale: a fade-in, a spin, a strip of road dashes that scrolls,
// and a gentle bob. None allocates after set-up.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace nl {
class CanvasGroup;
class RectTransform;
}  // namespace nl

namespace nl::game {

// Fades a CanvasGroup on the same object from 0 to 1 after a delay, and optionally scales
// the object's rect from start_scale to 1 with an ease-out.
class ScreenFadeIn : public Component {
 public:
  float delay = 0;        // s
  float duration = 0.6f;  // s
  float start_scale = 1;
  void awake() override;
  void update() override;

 private:
  CanvasGroup* group_ = nullptr;
  RectTransform* rect_ = nullptr;
  float t_ = 0;
};

// Turns the rect at a steady rate (a wheel).
class ScreenSpin : public Component {
 public:
  float degrees_per_second = -360;
  void update() override;
};

// Moves every child rect left at a steady speed and wraps it round a span, so a row of
// dashes seems to run past without end.
class ScreenScroll : public Component {
 public:
  float speed = 600;  // canvas units per second
  float span = 1600;  // the width the children wrap within
  void update() override;
};

// A small vertical bob (the car's body on its springs).
class ScreenBob : public Component {
 public:
  float amplitude = 2;  // canvas units
  float frequency = 3;  // Hz
  void awake() override;
  void update() override;

 private:
  float base_y_ = 0;
  float t_ = 0;
};

// Alpha pulse on a CanvasGroup (the three dots under the logo).
class ScreenPulse : public Component {
 public:
  float period = 1.2f;  // s
  float phase = 0;      // 0..1
  float low = 0.25f;
  void awake() override;
  void update() override;

 private:
  CanvasGroup* group_ = nullptr;
  float t_ = 0;
};

// Keeps a bar fill's rounded ends right at any width: no sliver at width 0, round caps that
// never exceed half the width.
class ScreenBarFill : public Component {
 public:
  float radius = 7.5f;
  void late_update() override;
};

}  // namespace nl::game
