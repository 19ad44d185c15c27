// Slider: a value between min_value and max_value (0..1 by default), dragged along its rect
// horizontally. Children by role, made by the scene builder: fill (an Image whose
// rect is stretched to the value) and handle (moved to the value).
#pragma once

#include <functional>

#include "platform/ui/selectable.h"

namespace nl {

class RectTransform;

class Slider : public Selectable {
 public:
  Slider() { pressed_scale = 1; }  // the track stays put under the finger
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;

  RectTransform* fill = nullptr;    // stretched from the left to the value
  RectTransform* handle = nullptr;  // its anchors follow the value

  std::function<void(float)> on_value_changed;
  // Reflected operation called when the value changes by the player's hand
  // ("UIManagerMenu.musicslider").
  void bind(std::string class_dot_operation) { bound_ = std::move(class_dot_operation); }
  const std::string& bound_operation() const { return bound_; }

  float value() const { return value_; }
  // Sets the value (clamped); notifies only when notify and the value changed.
  void set_value(float v, bool notify = true);
  float normalized_value() const;

  bool handles_drag() const override { return true; }
  bool drag_without_threshold() const override { return true; }
  void on_begin_drag(const PointerEvent&) override {}
  void on_drag(const PointerEvent& e) override;

  void update_visuals();
  void start() override { update_visuals(); }

 protected:
  void pressed(const PointerEvent& e) override;

 private:
  void set_from_pointer(Vec2 window_point);
  float value_ = 0;
  std::string bound_;
};

}  // namespace nl
