// The city list: a card over the darkened showroom with a scroll view holding one button per
// city of the level tables, each with its goal, its time and a lock while it is out of reach.
#include <string>

#include "garage/UIManagerMenu.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/list_layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "scenes/menu/menu_scene.h"
#include "services/city_launch.h"
#include "services/AdmobAds.h"
#include "services/city_list_focus.h"

namespace nl::game {

using namespace menu_ui;

// Fills the card from the level tables and leaves the menu with pointers to what it needs later:
// the lock covers and the panel's player. The objects belong to the scene; the menu only refers to
// them. ctx.canvas must already be set, as it is dereferenced at once.
void build_menu_city_list(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;

  Image& panel = card(s, *ctx.canvas, "scroolview", {0.5f, 0.5f}, {0, -20}, {660, 560}, {0.06f, 0.07f, 0.11f, 0.96f});
  GameObject& p = panel.game_object();
  Text& title = ui::label(s, p, "baslik", {0.5f, 1}, {0, -36}, {400, 40}, menu_text(30));
  title.set_key("cities");
  Image& stripe = card(s, p, "serit", {0.5f, 1}, {0, -64}, {120, 5}, kOrange, 2.5f);
  stripe.shadow_size = 0;
  stripe.outline_width = 0;

  GameObject& view = ui::node(s, p, "liste", {0.5f, 0}, {0, 20}, {620, 456}, {0.5f, 0});
  ui::panel(view, ui::fill({0, 0, 0, 0.25f}, 12));
  auto [scroll, crt, list] = ui::scroll_list(s, view, 8, 10);
  GameObject& content = crt.game_object();

  const LevelTables& tables = level_tables();
  // The distance table decides how many rows there are. The seconds table is read with the same
  // index, so it must be at least as long.
  const int cities = static_cast<int>(tables.km.size());
  // Replaces any earlier contents, so no pointers from a previous build stay behind. Cities count
  // from 1 but this vector from 0: city 1 is entry 0.
  m.sehirkilitleri.assign(static_cast<size_t>(cities), nullptr);
  for (int c = 1; c <= cities; ++c) {
    GameObject& row = s.create("sehir" + std::to_string(c), &content.transform());
    // The height of 66 is repeated in the lock cover and in focus.row_height below; change all
    // three together, or keyboard focus and scrolling no longer match the rows.
    row.add<RectTransform>().set_size(590, 66);
    ui::panel(
        row, ui::fill({0.13f, 0.16f, 0.24f, 1}, 14).gradient({0.09f, 0.11f, 0.17f, 1}).outline(1.5f, {1, 1, 1, 0.08f}));
    auto& b = row.add<Button>();
    b.pressed_scale = 0.97f;
    // Passes the city number itself, counted from 1, not the vector index.
    b.bind("UIManagerMenu.citybuttons", c);
    Text& num = ui::label(s, row, "numara", {0, 0.5f}, {46, 0}, {60, 44}, menu_text(30).colour(kOrange));
    num.set_text(std::to_string(c));
    Text& name = ui::label(s, row, "isim", {0, 0.5f}, {165, 0}, {170, 30}, menu_text(20).bold(false).colour(kWhite));
    name.set_key(city_name_key(c));
    name.align = TextAlign::left;
    Text& km = ui::label(s, row, "km", {0.5f, 0.5f}, {60, 0}, {110, 30}, menu_text(22));
    km.set_count(tables.km[static_cast<size_t>(c - 1)], {}, "km_upper");
    Text& sec = ui::label(s, row, "sure", {0.5f, 0.5f}, {170, 0}, {100, 30}, menu_text(22).colour(kMuted));
    sec.set_count(tables.seconds[static_cast<size_t>(c - 1)], {}, "seconds_short");
    Text& go = ui::label(s, row, "git", {1, 0.5f}, {-36, 0}, {40, 40}, menu_text(30).colour(kGreen));
    go.set_text("\u25B6");
    // Created last in the row, so it dims everything before it, and its padlock lands on the spot
    // of the green arrow. The fill takes no touches, so a press on a locked row still reaches the
    // row's button and the handler has to deal with it.
    GameObject& lock_cover = ui::node(s, row, "kilit", {0.5f, 0.5f}, {0, 0}, {590, 66});
    ui::panel(lock_cover, ui::fill({0.02f, 0.02f, 0.04f, 0.62f}, 14).no_touch());
    padlock(s, lock_cover, "ikon", {1, 0.5f}, {-36, 0}, 34);
    m.sehirkilitleri[static_cast<size_t>(c - 1)] = &lock_cover;
  }
  // Needs the geometry of the finished list. Spacing and padding are read back from the layout
  // instead of being repeated, so a change in the scroll_list call carries over by itself.
  auto& focus = p.add<CityListFocus>();
  focus.menu = &ctx.menu;
  focus.viewport = view.get<RectTransform>();
  focus.content = &crt;
  focus.rows = cities;
  focus.row_height = 66;
  focus.spacing = list.spacing;
  focus.padding = list.padding_start;
  focus.scope = &p.add<FocusScope>();
  m.nextbutton2 = &pop_pair(p, "scroolviewduzu", "scroolviewtersi");
}

// Builds the pop-up first and the money pill after it, both directly under the canvas, so the pill
// stays above the panel.
void build_menu_overlays(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  GameObject& root = *ctx.canvas;

  // Get-money panel.
  {
    Image& panel = card(s, root, "paraalpanel", {0.5f, 0.5f}, {0, 0}, {520, 330}, {0.07f, 0.08f, 0.13f, 0.97f});
    GameObject& p = panel.game_object();
    Text& title = ui::label(s, p, "baslik", {0.5f, 1}, {0, -42}, {440, 40}, menu_text(30).colour(kGold));
    title.set_key("not_enough_money");
    m.paraalbaslik = &title;
    // The money offer; hidden when the panel says a car needs more cities instead.
    GameObject& offer = ui::node(s, p, "teklif", {0.5f, 0.5f}, {0, 0}, {520, 330});
    m.paraalteklif = &offer;
    coin(s, offer, {0.5f, 0.5f}, {-40, 40}, 70);
    coin(s, offer, {0.5f, 0.5f}, {30, 30}, 56);
    Text& sub = ui::label(s, offer, "alt", {0.5f, 0.5f}, {0, -28}, {440, 30}, menu_text(20).bold(false).colour(kMuted));
    sub.set_key("free_coins");
    Button& watch = button(s, offer, "paraalvideobutton", {0.5f, 0}, {0, 66}, {320, 64}, {0.85f, 0.2f, 0.32f, 1},
                           "watch_a_video", true, "UIManagerMenu.paraalvideoizle");
    m.paraalvideobutton = &watch;
    Text& why = ui::label(s, p, "neden", {0.5f, 0.5f}, {0, -10}, {440, 120}, ui::text(24).colour(kWhite));
    why.wrap = true;
    m.paraalneden = &why;
    // The reason occupies the same middle area as the offer, so only one of the two should be
    // active. The offer is the starting state.
    why.game_object().set_active(false);

    watch.focus_priority = 2;
    Button& close = round_button(s, p, "kapat", {1, 1}, {-30, -30}, 44, {0.25f, 0.27f, 0.34f, 1}, "\u2715",
                                 "UIManagerMenu.paraalpanelkapat");
    close.back_action = true;  // Esc closes the pop-up
    close.focus_priority = 1;
    p.add<FocusScope>().modal = true;
    m.paraalpanel = &p;
    // Hidden only after its contents are complete.
    p.set_active(false);
  }

  // Money: always on screen, over every panel, with a shortcut to the get-money panel.
  {
    Image& pill = card(s, root, "para", {1, 1}, {-150, -42}, {260, 52}, {0.05f, 0.06f, 0.10f, 0.92f}, 26);
    GameObject& p = pill.game_object();
    coin(s, p, {0, 0.5f}, {30, 0}, 36);
    m.moneytext = &ui::label(s, p, "moneytext", {0, 0.5f}, {122, 0}, {140, 38}, menu_text(28).colour(kGold));
    // Right-aligned so the last digit stays put while the amount grows to the left. The label
    // spans 52 to 192, between the coin ending at 48 and the plus button starting at 215.
    m.moneytext->align = TextAlign::right;
    m.moneytext->set_text("0");
    round_button(s, p, "paraekle", {1, 0.5f}, {-26, 0}, 38, kGreen, "+", "UIManagerMenu.paraalpanelac");
  }
}

}  // namespace nl::game
