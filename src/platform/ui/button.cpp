/*
 * Runs a button's callbacks and its bound operation. A pointer click and the reflected "click"
 * operation end in the same click handler, which calls on_click first and the binding second.
 */
#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/binding.h"

namespace nl {

void Button::bind(std::string class_dot_operation) {
  bound_ = std::move(class_dot_operation);
  // Drops the argument of an earlier bind, which would otherwise be passed to the new operation.
  bound_arg_.reset();
}

void Button::bind(std::string class_dot_operation, int argument) {
  bound_ = std::move(class_dot_operation);
  bound_arg_ = argument;
}

void Button::pressed(const PointerEvent&) {
  if (on_press) on_press();
}

void Button::released(const PointerEvent&) {
  if (on_release) on_release();
}

void Button::call_bound() {
  if (bound_.empty()) return;
  if (bound_arg_)
    call_bound_operation(bound_, {Value(*bound_arg_)});
  else
    call_bound_operation(bound_, {});
}

void Button::on_pointer_click(const PointerEvent&) {
  if (!pointer_interactable() || !game_object().active_in_hierarchy()) return;
  if (on_click) on_click();
  // The binding is read after on_click has run, so a bind() made inside on_click already counts
  // for this click.
  call_bound();
}

bool Button::click() {
  // Tested before any event goes out, so false means no handler ran. The click handler tests again
  // because it is also reached without click().
  if (!pointer_interactable() || !game_object().active_in_hierarchy()) return false;
  PointerEvent e;
  e.touch_id = -1000;
  on_pointer_down(e);
  on_pointer_up(e);
  on_pointer_click(e);
  return true;
}

}  // namespace nl

NL_REFLECT_NAMED(nl::Button, Button) {
  computed("bound", [](const nl::Button& b) { return b.bound_operation(); });
  op("click", &nl::Button::perform_click);
}
