#include "services/touch_buttons_setting.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/display_settings.h"
#include "platform/ui/touch_controls.h"

namespace nl::game {

void TouchButtonsSetting::update() {
  if (seen_ != Display::revision()) apply();
}

void TouchButtonsSetting::apply() {
  seen_ = Display::revision();
  const TouchButtonsMode mode = Display::effective().touch_buttons;
  hidden_ = mode == TouchButtonsMode::never;
  for (GameObject* o : controls) {
    if (!o) continue;
    // The container that steps the controls aside for keyboard and pad players follows the
    // setting: automatic is its own rule, always and never override it.
    if (Transform* up = o->transform().parent())
      if (auto* tc = up->game_object().get<TouchControls>())
        tc->mode = mode == TouchButtonsMode::always  ? TouchControls::Mode::always
                   : mode == TouchButtonsMode::never ? TouchControls::Mode::never
                                                     : TouchControls::Mode::automatic;
    CanvasGroup* g = o->get<CanvasGroup>();
    if (!g) g = &o->add<CanvasGroup>();
    g->alpha = hidden_ ? 0.0f : 1.0f;
    g->blocks_raycasts = !hidden_;
  }
}

}  // namespace nl::game

using nl::game::TouchButtonsSetting;
NL_REFLECT(TouchButtonsSetting) {
  field("controls", &TouchButtonsSetting::controls);
  computed("hidden", [](const TouchButtonsSetting& t) { return t.hidden(); });
}
