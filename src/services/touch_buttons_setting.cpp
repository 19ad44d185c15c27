#include "services/touch_buttons_setting.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/display_settings.h"

namespace nl::game {

void TouchButtonsSetting::update() {
  if (seen_ != Display::revision()) apply();
}

void TouchButtonsSetting::apply() {
  seen_ = Display::revision();
  hidden_ = Display::effective().touch_buttons == TouchButtonsMode::never;
  for (GameObject* o : controls) {
    if (!o) continue;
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
