/*
 * Fades the caption in while the garage menu is open and out otherwise, and rewrites its two texts
 * when the selected car number changes. Each frame it reads the menu and the car selector through
 * their shared instances and waits until both exist. The group starts transparent, so nothing
 * flashes up before the first fade.
 */
#include "garage/showroom_caption.h"

#include <algorithm>
#include <array>
#include <string>

#include "garage/UIManagerMenu.h"
#include "garage/clicksolsag.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace nl::game {

namespace {
constexpr std::array<const char*, 18> kNames = {"Pico",   "Civetta",  "Aurora",  "Strale",  "Vespa R",  "Falco",
                                                "Bruto",  "Gran Via", "Saetta",  "Furia",   "Tempesta", "Zenith",
                                                "Ultima", "Volta X",  "Montana", "Elettra", "Corsa",    "Nitro One"};
}

const char* ShowroomCaption::car_name(int n) { return n >= 1 && n <= 18 ? kNames[static_cast<size_t>(n - 1)] : ""; }

void ShowroomCaption::awake() {
  group_ = game_object().get<CanvasGroup>();
  if (group_) group_->alpha = 0;
}

void ShowroomCaption::update() {
  const UIManagerMenu* m = UIManagerMenu::Instance;
  const clicksolsag* c = clicksolsag::Instance;
  if (!m || !c) return;
  const bool show = m->hangiileri && m->hangimenu == 0;
  if (group_) {
    // At 5 per second a full fade takes 0.2 s. Unscaled time keeps it moving when game time is
    // slowed or stopped.
    const float step = fade_per_second * Time::unscaled_delta_time();
    group_->alpha = show ? std::min(1.0f, group_->alpha + step) : std::max(0.0f, group_->alpha - step);
    // The caption lies over the stage and must not catch touches meant for what is beneath.
    group_->blocks_raycasts = false;
  }
  // shown_ starts at 0 while names start at 1, so the first valid car number fills the texts.
  if (c->suankiaraba != shown_) {
    shown_ = c->suankiaraba;
    if (name) name->set_text(car_name(shown_));
    if (place) place->set_text(std::to_string(shown_) + " / " + std::to_string(clicksolsag::arabasayisi));
  }
}

}  // namespace nl::game

using nl::game::ShowroomCaption;
NL_REFLECT(ShowroomCaption) {
  field("name", &ShowroomCaption::name);
  field("place", &ShowroomCaption::place);
  field("fade_per_second", &ShowroomCaption::fade_per_second);
}
