// Scene 0: the boot screen. The wordmark fades in over a night-blue backdrop with speed
// lines while splashscreen writes the launch values and, 3 s later, brings up the menu.
#include "build_settings.h"
#include "flow/screen_fx.h"
#include "flow/splashscreen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "scenes/loading/screen_ui.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"

namespace nl::game {

namespace {

void build_boot_scene(Scene& s) {
  screen::ensure_texts_loaded();
  add_ads_manager(s);
  s.create("splashscreen").add<splashscreen>();

  GameObject& ui = ui::canvas(s, "Canvas");
  Image& bg = ui::stretched_panel(s, ui, "background", ui::fill(screen::night_top).no_touch());
  bg.gradient = true;
  bg.gradient_bottom = screen::night_bottom;

  // A warm glow behind the logo, a horizon line and streaks running past.
  Image& glow =
      ui::panel(s, ui, "glow", {0.5f, 0.5f}, {0, 10}, {620, 90}, ui::fill({1.0f, 0.42f, 0.1f, 0.0f}, 45).no_touch());
  glow.shadow_size = 160;
  glow.shadow_offset = {0, 0};
  glow.shadow_color = {1.0f, 0.40f, 0.08f, 0.16f};
  screen::speed_lines(s, ui, 150, 120, 20, 520, 0.16f);
  screen::speed_lines(s, ui, -150, 120, 20, 760, 0.16f);

  GameObject& logo = ui::node(s, ui, "logo", {0.5f, 0.5f}, {0, 20}, {900, 260});
  logo.add<CanvasGroup>();
  auto& fade = logo.add<ScreenFadeIn>();
  fade.delay = 0.15f;
  fade.duration = 0.8f;
  fade.start_scale = 0.9f;
  screen::wordmark(s, logo, {0.5f, 0.5f}, {0, 0}, 150);

  // Three dots breathing under the logo while the menu comes up.
  GameObject& dots = ui::node(s, ui, "dots", {0.5f, 0.5f}, {0, -130}, {120, 20});
  for (int i = 0; i < 3; ++i) {
    Image& d = ui::panel(s, dots, "dot", {0.5f, 0.5f}, {-30.0f + 30.0f * static_cast<float>(i), 0}, {12, 12},
                         ui::fill(screen::nitro_orange, 6).no_touch());
    d.game_object().add<CanvasGroup>();
    auto& p = d.game_object().add<ScreenPulse>();
    p.phase = -0.18f * static_cast<float>(i);
  }

  Text& version = ui::label(s, ui, "version", {1, 0}, {-90, 28}, {160, 30}, ui::text(18).colour({1, 1, 1, 0.35f}),
                            std::string("v") + build::version);
  version.align = TextAlign::right;
}

}  // namespace

NL_SCENE(0, build_boot_scene);

}  // namespace nl::game
