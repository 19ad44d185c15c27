#include "platform/ui/hotkey_panel.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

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
  if (Input::key_down(key)) toggle();
}

}  // namespace nl

NL_REFLECT_NAMED(nl::HotkeyPanel, HotkeyPanel) { op("toggle", &nl::HotkeyPanel::toggle); }
