#include "platform/ui/hotkey_panel.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/ui_system.h"

namespace nl {

void HotkeyPanel::show(bool on) {
  if (!panel || panel->active_self() == on) return;
  if (on_toggle) on_toggle(on);
  panel->set_active(on);
}

void HotkeyPanel::toggle() {
  if (panel) show(!panel->active_self());
}

void HotkeyPanel::update() {
  // A letter given to the card is a letter while a text field is typed into.
  if (const UiSystem* ui = UiSystem::current(); ui && ui->typing()) return;
  const bool bound = !action.empty() && Input::binding(action);
  if (bound ? Input::binding_down(action) : Input::key_down(key)) toggle();
}

}  // namespace nl

NL_REFLECT_NAMED(nl::HotkeyPanel, HotkeyPanel) { op("toggle", &nl::HotkeyPanel::toggle); }
