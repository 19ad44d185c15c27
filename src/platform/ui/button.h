// Button: click, and press/release for hold buttons. Held by several touches at once, it
// reports on_press for the first and on_release when the last one lets go.
// bind("Class.operation") calls that reflected operation (no arguments, or one int with
// bind_arg) on the live component of that class in the scene when clicked; the scene
// builder wires menus this way and the harness reads bound_operation().
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/selectable.h"

namespace nl {

class Button : public Selectable {
 public:
  std::function<void()> on_click;
  std::function<void()> on_press;
  std::function<void()> on_release;

  // "UIManagerMenu.garagebutton"; with an argument for operations that take one int.
  void bind(std::string class_dot_operation);
  void bind(std::string class_dot_operation, int argument);
  const std::string& bound_operation() const { return bound_; }
  std::optional<int> bound_argument() const { return bound_arg_; }

  // Performs a click as a touch would (the harness's "press button"); false when the
  // button is not interactable or not active.
  bool click();
  void perform_click() { click(); }  // the reflected "click" operation

  void on_pointer_click(const PointerEvent&) override;

 protected:
  void pressed(const PointerEvent&) override;
  void released(const PointerEvent&) override;

 private:
  void call_bound();
  std::string bound_;
  std::optional<int> bound_arg_;
};

}  // namespace nl
