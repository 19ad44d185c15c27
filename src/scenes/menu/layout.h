// The places on the menu's canvas that the showroom's camera frames the car between, and
// how the menu's canvas fits a window of any shape.
//
// The menu is laid out on the 1280x720 reference. The canvas keeps that reference whole in
// every window: a window narrower than 16:9 (4:3, 5:4) matches its width and gains height,
// a wider one matches its height and gains width, so nothing is cut at the sides and no
// element slides under another (MenuCanvasFit).
#pragma once

#include "platform/core/component.h"

namespace nl {
class Canvas;
}

namespace nl::game::menu_layout {

inline constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;  // canvas units

// The main screen's mission card, from the canvas's left edge (canvas units).
inline constexpr float kCardCentreX = 270, kCardWidth = 420;
inline constexpr float kCardRight = kCardCentreX + kCardWidth * 0.5f;
// The daily wheel and gift buttons hold this much of the canvas's right edge.
inline constexpr float kRightColumn = 190;

// The canvas match (0 width, 1 height) that keeps the whole reference inside a window of
// this width / height.
float canvas_match_for(float aspect);

// Keeps its canvas's match at canvas_match_for() of the window as the window changes.
class MenuCanvasFit : public Component {
 public:
  Canvas* canvas = nullptr;
  void awake() override { fit(); }
  void update() override { fit(); }
  void fit();
};

}  // namespace nl::game::menu_layout
