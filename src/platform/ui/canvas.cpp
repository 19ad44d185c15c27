/*
 * Keeps the registry of canvases in step with their lifetimes and converts the window size to
 * canvas units. Construction and destruction both change the registry and then bump the shared
 * epoch, so code that remembers an epoch can tell that the set of canvases has changed.
 */
#include "platform/ui/canvas.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/registry.h"
#include "platform/ui/ui_system.h"

namespace nl {

namespace ui_registry {
unsigned& canvas_epoch() {
  static unsigned epoch = 0;
  return epoch;
}
}  // namespace ui_registry

namespace {
unsigned g_canvas_counter = 0;
}

// The counter only goes up, so a destroyed canvas's index is not handed out again and later
// canvases sort after earlier ones.
Canvas::Canvas() : creation_index_(g_canvas_counter++) {
  ui_registry::add(this);
  ++ui_registry::canvas_epoch();
}

Canvas::~Canvas() {
  ui_registry::remove(this);
  ++ui_registry::canvas_epoch();
}

float Canvas::scale_factor() const {
  if (const UiSystem* ui = UiSystem::current()) return ui->scale_factor(match, ignore_ui_scale);
  return 1.0f;
}

float Canvas::width() const {
  const UiSystem* ui = UiSystem::current();
  // Window pixels over pixels per unit: 1920 at scale 1.5 gives 1280 units. With no UI system it
  // is 1280 at scale 1.
  return (ui ? ui->window_size().x : 1280.0f) / scale_factor();
}

float Canvas::height() const {
  const UiSystem* ui = UiSystem::current();
  return (ui ? ui->window_size().y : 720.0f) / scale_factor();
}

}  // namespace nl

NL_REFLECT_NAMED(nl::Canvas, Canvas) {
  field("sort_order", &nl::Canvas::sort_order);
  field("match", &nl::Canvas::match);
}

NL_REFLECT_NAMED(nl::CanvasGroup, CanvasGroup) {
  field("alpha", &nl::CanvasGroup::alpha);
  field("interactable", &nl::CanvasGroup::interactable);
  field("blocks_raycasts", &nl::CanvasGroup::blocks_raycasts);
}

NL_REFLECT_NAMED(nl::RectMask, RectMask) {}
