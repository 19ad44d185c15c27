// Pointer events: what a touch (or a bound key) does to the UI element under it.
//
// Any component on a UI element may implement PointerHandler (as a second base class)
// to receive the events of that element:
//   class oyungazui : public nl::Component, public nl::PointerHandler { ... };
// Routing: each new touch goes to the top-most raycast target under it (Image, RawImage,
// ... in draw order, the last drawn is on top); from there the press goes to the nearest
// handler on that element or its ancestors. A non-interactable Button, or an element in a
// CanvasGroup that is not interactable, still covers what lies beneath but reacts to nothing.
// The element pressed receives the release, wherever the touch ends; click follows a
// release over the same element that was not turned into a drag.
// Several touches press several elements at once; each touch keeps its own target.
#pragma once

#include "platform/core/math.h"

namespace nl {

struct PointerEvent {
  int touch_id = 0;     // a key press delivers with a negative id
  Vec2 position{0, 0};  // window pixels, origin top-left
  Vec2 press_position{0, 0};
  Vec2 delta{0, 0};  // since the last event of this touch, window pixels
  float scroll = 0;  // wheel notches, positive away from the player (on_scroll)
  bool from_key = false;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void on_pointer_down(const PointerEvent&) {}
  virtual void on_pointer_up(const PointerEvent&) {}
  virtual void on_pointer_click(const PointerEvent&) {}
  // Dragging: a handler that implements drags says so; a press on a child (a button in a
  // scroll view) hands over to it once the touch moved past the drag threshold.
  virtual bool handles_drag() const { return false; }
  virtual bool drag_without_threshold() const { return false; }  // sliders follow at once
  virtual void on_begin_drag(const PointerEvent&) {}
  virtual void on_drag(const PointerEvent&) {}
  virtual void on_end_drag(const PointerEvent&) {}
  virtual bool handles_scroll() const { return false; }
  virtual void on_scroll(const PointerEvent&) {}
  // Whether the handler reacts now (a disabled button does not, but still covers).
  virtual bool pointer_interactable() const { return true; }
};

}  // namespace nl
