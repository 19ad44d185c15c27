// Canvas: the root of one UI layer. Its object's RectTransform always covers the window;
// elements are its descendant objects (each with a RectTransform), drawn in hierarchy order
// (parents before children, siblings in child order). Several canvases draw by sort_order
// (higher on top; ties in creation order): the driving HUD, results, pause, crash overlay
// and advert overlay are separate canvases.
//
// The canvas scaler: the reference resolution (UiSystem's, 1280x720 by default) is fitted
// to the window by blending width and height matching (match 0 = width, 1 = height,
// logarithmic blend), times the player's UI scale setting.
#pragma once

#include "platform/core/component.h"

namespace nl {

class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  int sort_order = 0;
  float match = 0.5f;            // 0 match width, 1 match height
  bool pixel_perfect = false;    // snap quads to whole pixels
  bool ignore_ui_scale = false;  // overlays that must fill the screen exactly
  // Keyboard and gamepad focus moves among this canvas's controls (off for a HUD whose
  // controls are reached by their own keys, so the arrows steer instead).
  bool navigation = true;
  // While active, keys reach only this canvas and those above it (a full-screen advert):
  // neither bound actions nor focus reach what lies beneath.
  bool modal = false;

  // Window pixels per canvas unit, as of the last layout (or computed now if never laid out).
  float scale_factor() const;
  // The canvas size in canvas units for the current window.
  float width() const;
  float height() const;

  unsigned creation_index() const { return creation_index_; }

 private:
  unsigned creation_index_;
};

// Alpha, interactability and raycast blocking for a subtree. Animators' alpha tracks write
// alpha here. A subtree whose alpha is (nearly) 0 no longer catches touches, so a faded-out
// panel never swallows presses meant for what lies under it.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocks_raycasts = true;
  // Faded out, it still catches touches (controls hidden out of the way that a touch on
  // their place should still press).
  bool catches_when_clear = false;
};

// Clips the element's children to its rect (drawing and touches), like a scroll view's
// viewport: progress bars that fill inside a rounded frame, cards that slide out of a slot.
class RectMask : public Component {};

}  // namespace nl
