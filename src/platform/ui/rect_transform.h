// RectTransform: where a UI element sits inside its parent's rectangle.
//
// Units are canvas units: the canvas is the reference resolution (1280x720 landscape)
// scaled to the window, so 1 unit is scale_factor() window pixels. Inside a rectangle the
// y axis points UP, as in the usual engine canvases: anchor (0,0) is the parent's
// bottom-left corner, (1,1) its top-right, and a positive anchored_position.y moves up.
// screen_rect() is the one place that speaks window pixels (origin top-left, y down), to
// match the draw list and the touches.
//
// Fields are public and plain: scene builders set them, animators write them every frame,
// and the UI lays everything out again before it draws.
//
// The object's Transform mirrors the element, as game code expects of UI objects: its local
// position is the pivot's place relative to the parent's pivot (canvas units), its local z
// rotation is `rotation`, its local scale x, y is `scale`. Code that moves, turns or scales
// a UI object through its Transform (a spinning wheel, a progress marker) is followed at the
// next layout; the layout writes the Transform back after every change.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

class Canvas;
class Graphic;
class CanvasGroup;
class ScrollView;
class Selectable;
class RectMask;
class ListLayout;
class FocusScope;
class FocusNavigator;

// An axis-aligned rectangle in window pixels (origin top-left, y down).
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  float right() const { return x + w; }
  float bottom() const { return y + h; }
};

// 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const;  // this after o
  bool invert(Affine2& out) const;
};

class RectTransform : public Component {
 public:
  ~RectTransform() override;
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{0, 0};  // canvas units, from the anchor point to the pivot
  Vec2 size_delta{100, 100};     // canvas units, added to the anchors' span
  Vec2 scale{1, 1};
  float rotation = 0;  // degrees, counter-clockwise on screen

  void set_anchors(Vec2 min, Vec2 max) {
    anchor_min = min;
    anchor_max = max;
  }
  // Anchors min = max = a; pivot p; position and size in canvas units.
  void place(Vec2 anchor, Vec2 pivot_, Vec2 position, Vec2 size);
  // Stretches over the parent with the given insets (left, bottom, right, top), canvas units.
  void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  void set_size(float w, float h) { size_delta = {w, h}; }  // meant for point anchors

  // The rectangle's own size in canvas units (anchors' span of the parent plus size_delta).
  float width() const { return size().x; }
  float height() const { return size().y; }
  Vec2 size() const;

  // Window pixels, axis-aligned bounds of the element as drawn (scale and rotation of this
  // element and its parents included). Computed on demand from the current fields.
  Rect screen_rect() const;
  // Exact test through rotation, window pixels.
  bool contains_screen_point(Vec2 window_point) const;
  // Maps a window point into this rectangle's local frame (canvas units, origin at the
  // pivot, y up). False when the element is degenerate (zero scale).
  bool screen_to_local(Vec2 window_point, Vec2& local) const;
  // Local frame (origin at pivot, y up) -> window pixels.
  Affine2 local_to_window() const;
  // The rectangle in the local frame: min corner and size.
  Vec2 local_min() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y};
  }

  RectTransform* parent_rect() const;
  Canvas* canvas() const;  // the nearest Canvas at or above this element

  // Layout cache, filled by UiSystem's layout pass each frame (window pixels).
  struct Layout {
    Affine2 to_window;
    Vec2 size{0, 0};
    unsigned frame = 0;
  };
  const Layout& layout() const { return layout_; }
  Layout& layout_mut() { return layout_; }

 private:
  friend class UiSystem;
  friend class FocusNavigator;
  friend Affine2 place_in_parent(RectTransform& rt, Vec2 parent_size, Vec2 parent_pivot, Vec2& size);
  Layout layout_;
  // What the layout last wrote into the Transform; anything else there was set by game code.
  Vec3 mirror_position_{0, 0, 0};
  Quat mirror_rotation_{1, 0, 0, 0};
  Vec3 mirror_scale_{1, 1, 1};
  float mirror_rotation_deg_ = 0;
  // What lives on this element, refreshed when its component list changes (the layout
  // pass reads it every frame instead of searching the components).
  struct Parts {
    size_t component_count = static_cast<size_t>(-1);
    Graphic* graphics[4] = {nullptr, nullptr, nullptr, nullptr};
    int graphic_count = 0;
    CanvasGroup* group = nullptr;
    ScrollView* scroll = nullptr;
    RectMask* mask = nullptr;
    ListLayout* list = nullptr;
    Selectable* selectable = nullptr;
    FocusScope* scope = nullptr;
    bool has_handler = false;
    bool raycast_target = false;
  };
  Parts parts_;
  const Parts& parts();
};

}  // namespace nl
