// The rival race in the menu: the main screen's rival-race button (with the turning
// steering wheel), the stake panel, the waiting panel and the countdown shown over the
// garage while the player chooses a car.
#include <string>

#include "garage/UIManagerMenu.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "scenes/menu/menu_scene.h"

namespace nl::game {

using namespace menu_ui;

namespace {

constexpr int kStakes[] = {1, 2, 5, 10, 25, 50};  // thousands of money
constexpr Color kWheel{0.85f, 0.88f, 0.95f, 1};
constexpr Color kCancel{0.55f, 0.16f, 0.2f, 1};

std::string thousands(int n) { return std::to_string(n) + ".000"; }

// A steering wheel drawn from shapes: rim, hub and three spokes.
GameObject& steering_wheel(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, float size) {
  GameObject& w = ui::node(s, parent, name, anchor, pos, {size, size});
  ui::panel(w, ui::fill({0, 0, 0, 0}, size * 0.5f).outline(size * 0.12f, kWheel).no_touch());
  for (int i = 0; i < 3; ++i) {
    GameObject& spoke =
        ui::node(s, w, "kol" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {size * 0.1f, size * 0.5f}, {0.5f, 1});
    spoke.transform().set_local_euler_angles({0, 0, 120.0f * static_cast<float>(i)});
    ui::panel(spoke, ui::fill(kWheel).no_touch());
  }
  ui::panel(s, w, "gobek", {0.5f, 0.5f}, {0, 0}, {size * 0.3f, size * 0.3f}, ui::fill(kWheel, size * 0.15f).no_touch());
  return w;
}

}  // namespace

void build_menu_rival_race(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  GameObject& root = *ctx.canvas;

  // The main screen's way in: under the mission card, so it comes and goes with it.
  if (GameObject* main_panel = root.transform().find("girispanel") ? &root.transform().find("girispanel")->game_object() : nullptr) {
    Button& open = button(s, *main_panel, "multiplayerbutonu", {0.5f, 0}, {0, -46}, {360, 58}, kOrangeDeep,
                          "rival_race", true, "UIManagerMenu.multiplayerpanelac");
    m.multiplayerdireksiyon = &steering_wheel(s, open.game_object(), "multiplayerdireksiyon", {0, 0.5f}, {40, 0}, 36);
  }

  // The stake panel.
  Image& panel = card(s, root, "multiplayerpanel", {0.5f, 0.5f}, {0, -10}, {640, 430});
  GameObject& p = panel.game_object();
  p.add<FocusScope>().modal = true;  // keys and pad stay in the pop-up while it shows
  Image& stripe = card(s, p, "serit", {0.5f, 1}, {0, -8}, {624, 6}, kOrange, 3);
  stripe.shadow_size = 0;
  stripe.outline_width = 0;
  ui::label(s, p, "baslik", {0.5f, 1}, {0, -46}, {560, 44}, menu_text(34).colour(kOrange)).set_key("rival_race");
  ui::label(s, p, "altbaslik", {0.5f, 1}, {0, -88}, {560, 30}, menu_text(21).bold(false).colour(kMuted)).set_key("choose_stake");
  for (int i = 0; i < 6; ++i) {
    const float x = -190.0f + 190.0f * static_cast<float>(i % 3);
    const float y = -150.0f - 84.0f * static_cast<float>(i / 3);
    Button& b = button(s, p, "stake" + std::to_string(kStakes[i]), {0.5f, 1}, {x, y}, {170, 66},
                       {0.12f, 0.16f, 0.26f, 1}, thousands(kStakes[i]), false, "UIManagerMenu.multiplayerbutton",
                       kStakes[i]);
    coin(s, b.game_object(), {0, 0.5f}, {26, 0}, 26);
    // The amount sits right of the coin.
    if (Transform* caption = b.game_object().transform().find("yazi")) {
      caption->game_object().get<RectTransform>()->anchored_position.x = 14;
      if (Text* t = caption->game_object().get<Text>()) t->shrink_to_fit = true;
    }
  }
  m.backbuttonmultiplayer = &button(s, p, "backbuttonmultiplayer", {0.5f, 0}, {-150, 46}, {250, 56},
                                    {0.16f, 0.19f, 0.27f, 1}, "back", true, "UIManagerMenu.multiplayerpanelitersi");
  m.paraalbuttonmultiplayer = &button(s, p, "paraalbuttonmultiplayer", {0.5f, 0}, {150, 46}, {250, 56}, kGreen,
                                      "get_money", true, "UIManagerMenu.paraalpanelac");
  m.multiplayeranim = &pop_pair(p, "multiplayeranimationduzu", "multiplayeranimationtersi");

  // The waiting panel, over the stakes.
  {
    Image& w = card(s, root, "waitingimage", {0.5f, 0.5f}, {0, -10}, {560, 260}, {0.05f, 0.07f, 0.11f, 0.97f});
    GameObject& o = w.game_object();
    steering_wheel(s, o, "bekleme_direksiyon", {0.5f, 1}, {0, -64}, 64);
    m.waitingtext = &ui::label(s, o, "waitingtext", {0.5f, 0.5f}, {0, -8}, {500, 40}, menu_text(26));
    m.waitingtext->set_key("waitingplayer");
    m.waitingtext->shrink_to_fit = true;
    button(s, o, "multiplayercarpi", {0.5f, 0}, {0, 46}, {240, 54}, kCancel, "cancel", true,
           "UIManagerMenu.multiplayercarpi");
    m.waitingimage = &o;
    o.set_active(false);
  }

  // The countdown over the garage: who the rival is, the seconds left, and a way out.
  {
    // Bottom right, clear of the car's name over the stage and the garage buttons.
    Image& c = card(s, root, "countdownmultiplayer", {0.5f, 0}, {250, 80}, {520, 120}, {0.06f, 0.08f, 0.13f, 0.92f});
    GameObject& o = c.game_object();
    // The number first: the lobby writes the seconds into the display's first text.
    ui::label(s, o, "sayi", {0.5f, 0}, {-70, 40}, {200, 60}, menu_text(52).colour(kGold)).set_text("20");
    m.countdowncaption = &ui::label(s, o, "kimle", {0.5f, 1}, {-70, -28}, {350, 30}, menu_text(20).bold(false).colour(kMuted));
    m.countdowncaption->set_key("rival_found");
    m.countdowncaption->shrink_to_fit = true;
    button(s, o, "multiplayerkontrol", {1, 0.5f}, {-70, 0}, {110, 50}, kCancel, "cancel", true,
           "UIManagerMenu.multiplayerkontrol");
    m.countdownmultiplayer = &o;
    o.set_active(false);
  }
}

}  // namespace nl::game
