// The driving scene's crash overlay and pause card, and the finish gantry.
//
// Crash: a cracked windscreen spreads from the point of impact over a white flash. Pause: a
// small card over the blurred, frozen road.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driving/velocitytest.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "scenes/driving/results_parts.h"
#include "scenes/settings_panel.h"
#include "scenes/ui_style.h"
#include "services/settings_panel.h"

namespace nl::game {

// The pause card pops in whenever the pause menu opens; a rival race cannot be restarted.
class PausePanel : public Component {
 public:
  Animator* card = nullptr;
  GameObject* restart = nullptr;
  SettingsPanel* settings = nullptr;  // opened from the card's settings button
  // The panel sleeps (inactive) until opened, so the card's button asks through here.
  void opensettings() {
    if (settings) settings->open();
  }
  void on_enable() override {
    // Each pause opens on the card, whatever was open when the run went on.
    if (settings && settings->is_open()) {
      settings->hidden();
      settings->game_object().set_active(false);
    }
    if (card) card->play("pauseduzu");
    if (restart && velocitytest::Instance) restart->set_active(velocitytest::Instance->multiplayeroyunmu != 3);
  }
};

namespace results_ui {
namespace {

using ui_style::card_text;

// The cracked windscreen: jagged cracks running out of the point of impact, joined by the
// rings of a spider web. Made of thin bars so it scales to any window; fixed numbers, so
// every crash cracks the same way.
void cracks(Scene& s, GameObject& glass, Vec2 impact) {
  GameObject& web = ui::node(s, glass, "catlak", {0.5f, 0.5f}, impact, {2, 2});
  constexpr int kCracks = 15;
  constexpr std::array<float, 8> kRings{0, 34, 80, 150, 245, 380, 600, 980};
  // Angle jitter per crack and ring, degrees, and which web segments are missing.
  auto jitter = [](int i, int k) {
    const unsigned h = static_cast<unsigned>(i * 73856093) ^ static_cast<unsigned>(k * 19349663);
    return static_cast<float>(h % 1000u) / 1000.0f * 9.0f - 4.5f;
  };
  std::array<std::array<Vec2, kRings.size()>, kCracks> pts{};
  for (int i = 0; i < kCracks; ++i) {
    const float base = static_cast<float>(i) * (360.0f / kCracks) + jitter(i, 99) * 2.0f;
    for (size_t k = 0; k < kRings.size(); ++k) {
      const float a = glm::radians(base + (k ? jitter(i, static_cast<int>(k)) : 0.0f));
      pts[static_cast<size_t>(i)][k] = Vec2(std::cos(a), std::sin(a)) * kRings[k];
    }
  }
  int n = 0;
  auto bar = [&](Vec2 a, Vec2 b, float thick, float alpha) {
    const Vec2 d = b - a;
    const float len = glm::length(d);
    if (len < 1) return;
    GameObject& o = ui::node(s, web, "c" + std::to_string(n++), {0.5f, 0.5f}, a, {len, thick}, {0, 0.5f});
    o.get<RectTransform>()->rotation = glm::degrees(std::atan2(d.y, d.x));
    auto& img = ui::panel(o, ui::fill(Color(0.92f, 0.96f, 1.0f, alpha), thick * 0.5f));
    img.raycast_target = false;
    img.shadow_size = 3;
    img.shadow_offset = Vec2(1, -1);
    img.shadow_color = Color(0, 0, 0, 0.35f);
  };
  for (int i = 0; i < kCracks; ++i) {
    // Some cracks stop short, so the web is uneven like real glass.
    const size_t reach = (i % 4 == 1) ? 5 : (i % 3 == 2 ? 6 : kRings.size() - 1);
    for (size_t k = 0; k < reach; ++k)
      bar(pts[static_cast<size_t>(i)][k], pts[static_cast<size_t>(i)][k + 1], k < 2 ? 4.0f : 2.6f,
          k < 3 ? 0.85f : 0.6f);
  }
  for (size_t k = 1; k <= 4; ++k) {
    for (int i = 0; i < kCracks; ++i) {
      if ((i * 7 + static_cast<int>(k) * 3) % 5 == 0) continue;
      const int j = (i + 1) % kCracks;
      bar(pts[static_cast<size_t>(i)][k], pts[static_cast<size_t>(j)][k], 2.0f, 0.55f);
    }
  }
  // The white star where the stone, or the car, met the glass.
  GameObject& star = ui::node(s, web, "darbe", {0.5f, 0.5f}, {0, 0}, {40, 40});
  auto& core = ui::panel(star, ui::fill(Color(1, 1, 1, 0.8f), 20));
  core.raycast_target = false;
  core.shadow_size = 18;
  core.shadow_offset = Vec2(0);
  core.shadow_color = Color(1, 1, 1, 0.45f);
}

}  // namespace

// The finish gantry the run ends under: two posts, a chequered banner facing the player and
// a chequered strip across the road. Its origin is where the run set-up places the finish
// (the banner's top, 9.45 m above the road); one merged mesh, no collider.
GameObject& build_finish_line(Scene& s) {
  constexpr float kGround = -9.45f;
  constexpr Color kPost{0.55f, 0.57f, 0.6f, 1}, kBar{0.12f, 0.12f, 0.14f, 1};
  constexpr Color kBlack{0.05f, 0.05f, 0.06f, 1}, kWhiteSquare{0.95f, 0.95f, 0.95f, 1};
  std::vector<std::shared_ptr<Mesh>> parts;
  std::vector<CombineInstance> pieces;
  auto box = [&](Vec3 size, Vec3 centre, Color c) {
    parts.push_back(Mesh::make_box(size, c));
    pieces.push_back({parts.back().get(), glm::translate(Mat4(1.0f), centre), -1});
  };
  for (float x : {-8.8f, 8.8f}) box({0.6f, -kGround, 0.6f}, {x, kGround * 0.5f, 0}, kPost);
  box({18.2f, 2.1f, 0.5f}, {0, -1.05f, 0}, kBar);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 18; ++col)
      box({0.9f, 0.9f, 0.04f},
          {-7.65f + 0.9f * static_cast<float>(col), -0.6f - 0.9f * static_cast<float>(row), -0.27f},
          (row + col) % 2 ? kBlack : kWhiteSquare);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 16; ++col)
      box({1.0f, 0.02f, 1.0f}, {-7.5f + static_cast<float>(col), kGround + 0.012f, -0.5f + static_cast<float>(row)},
          (row + col) % 2 ? kBlack : kWhiteSquare);
  auto mesh = std::make_shared<Mesh>("finishline");
  mesh->combine(pieces);
  auto mat = std::make_shared<Material>(ShaderKind::lit, "finishline");
  mat->set_color("_SpecColor", Color(0.3f, 0.3f, 0.3f, 0.4f));
  GameObject& f = s.create("finishraceobject");
  f.transform().set_position({297.42f, 9.45f, 5000.0f});
  f.add<MeshRenderer>(mesh, mat);
  return f;
}

CrashCanvas build_crash_canvas(Scene& s) {
  GameObject& crash = ui::canvas(s, "kazacanvas", 15);  // over the HUD, under the results card and its buttons
  auto& crash_group = crash.add<CanvasGroup>();
  crash_group.blocks_raycasts = false;  // the results' buttons stay pressable through the glass
  crash_group.interactable = false;
  GameObject& glass = ui::stretched(s, crash, "kirikcam");
  ui::stretched_panel(s, glass, "golge", ui::fill(Color(0.35f, 0.02f, 0.02f, 0.18f)).no_touch());
  cracks(s, glass, {-395, 165});
  GameObject& flash = ui::stretched(s, glass, "flas");  // the glass animator flashes it
  ui::panel(flash, ui::fill(Color(1, 1, 1, 1)).no_touch());
  flash.add<CanvasGroup>().alpha = 0;
  Clip in;
  in.active("", {{0, 1}});
  in.alpha("", {{0, 0}, {0.04f, 1}});
  in.scale("catlak", {{0, Vec2(0.15f, 0.15f)}, {0.18f, Vec2(1, 1), Ease::out_cubic}});
  in.alpha("flas", {{0, 0.85f}, {0.6f, 0, Ease::out_quad}});
  animator(glass).add_state("gameoverkirikcamduzu", std::move(in));
  glass.set_active(false);
  crash.set_active(false);
  return {&crash, &glass};
}

GameObject& build_pause_canvas(Scene& s) {
  GameObject& pause = ui::canvas(s, "pausecanvas", 30);
  ui::stretched_panel(s, pause, "arka", ui::fill(Color(0.38f, 0.42f, 0.52f, 1)).blurred());
  Image& face = ui::panel(s, pause, "pausepanel", {0.5f, 0.5f}, {0, 0}, {440, 560},
                          ui::fill(kCard, 28).gradient(kCardBottom).outline(2, Color(1, 1, 1, 0.2f)).shadow(26));
  GameObject& card = face.game_object();
  GameObject& title = ui::node(s, card, "baslik", {0.5f, 1}, {0, -22}, {400, 60}, {0.5f, 1});
  ui::stretched_label(s, title, "yazi", card_text(44).bold()).set_key("paused");
  Clip in;
  in.scale("", {{0, Vec2(0.85f, 0.85f)}, {0.22f, Vec2(1, 1), Ease::out_back}});
  in.alpha("", {{0, 0}, {0.15f, 1}});
  animator(card).add_state("pauseduzu", std::move(in));

  GameObject& resume = card_button(s, card, "pausecontinue", "resume", "\xE2\x96\xB6", {0.5f, 1}, {0, -140}, {340, 68},
                                   Color(0.12f, 0.6f, 0.3f, 1), "velocitytest.pausecontiune");
  // Esc, P and the pad's Start pause and resume alike; B (back) resumes too.
  Button& resume_button = *resume.get<Button>();
  resume_button.action = "pause";
  resume_button.back_action = true;
  resume_button.focus_priority = 2;
  GameObject& restart = card_button(s, card, "pauserestart", "restart", "\xE2\x86\xBB", {0.5f, 1}, {0, -224}, {340, 68},
                                    Color(0.2f, 0.32f, 0.55f, 1), "velocitytest.pauserestart");
  card_button(s, card, "pausemainmenu", "main_menu", "\xE2\x8C\x82", {0.5f, 1}, {0, -308}, {340, 68},
              Color(0.45f, 0.16f, 0.2f, 1), "velocitytest.pausemainmenu");
  card_button(s, card, "pausesettings", "settings", "\xE2\x9A\x99", {0.5f, 1}, {0, -392}, {340, 68},
              Color(0.25f, 0.28f, 0.36f, 1), "PausePanel.opensettings");
  // The menu's settings panel, over the card: a run applies the changes to itself.
  SettingsPanelParts settings = build_settings_panel(s, pause, "SettingsPanel", "SettingsPanel.close");
  settings.panel->in_run = true;
  // The controls card (the driving builder wires it; F1 opens it too).
  card_button(s, card, "pausecontrols", "controls", "?", {0.5f, 1}, {0, -476}, {340, 58}, Color(0.22f, 0.24f, 0.3f, 1),
              "");
  auto& panel = pause.add<PausePanel>();
  panel.card = card.get<Animator>();
  panel.restart = &restart;
  panel.settings = settings.panel;
  pause.set_active(false);
  return pause;
}

}  // namespace results_ui
}  // namespace nl::game

using nl::game::PausePanel;
NL_REFLECT(PausePanel) {
  field("card", &PausePanel::card);
  field("restart", &PausePanel::restart);
  field("settings", &PausePanel::settings);
  op("opensettings", &PausePanel::opensettings);
}
