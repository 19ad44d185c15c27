// The garage's panels: the locked-car card with its four offers, the paint shop with the
// reflection slider, the upgrades with their bars, and the horn and lights panel.
#include <array>
#include <string>

#include "garage/UIManagerMenu.h"
#include "garage/menuaracsesleri.h"
#include "garage/menudatabase.h"
#include "garage/play_on_enable.h"
#include "platform/i18n/localization.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/menu/menu_scene.h"

namespace nl::game {

using namespace menu_ui;

namespace {

// This is the centre of a panel, not a corner, so each garage panel shifts it to suit its own
// size. Paint (620 wide) adds 30 to x, upgrades (560) adds 0 and lights (440) subtracts 60, which
// puts all three left edges at 50. Upgrades is 70 taller than the other two and adds 35 to y,
// which keeps the bottom edges level at 155. A change of panel size needs a matching change of
// offset.
constexpr Vec2 kSubPanelPos{330, 220};  // bottom-left anchored, above the garage buttons

// Builds one card whose four offers lie on the same 420 x 140 area, so just one should be active
// at a time. The price offer is left active and the other three are switched off as they are
// built. The menu keeps a pointer to each offer's outer node, so switching that node takes its
// icon, caption and button along.
void build_lock_panel(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  Image& panel = card(s, *ctx.canvas, "kilitresmi", {0.5f, 0}, {0, 120}, {520, 170}, {0.06f, 0.07f, 0.11f, 0.93f});
  GameObject& p = panel.game_object();
  p.set_tag("kilitresmi");
  // The card rises into place each time a locked car comes on the stage.
  {
    auto& a = p.add<Animator>();
    Clip rise;
    // The last key has to equal the position given to card() above, {0, 120}, or the card would
    // come to rest somewhere other than its laid-out place. It starts 60 lower and gets there in
    // 0.3 s.
    rise.position("", {{0, Vec2(0, 60)}, {0.3f, Vec2(0, 120), Ease::out_back}});
    rise.scale("", {{0, Vec2(0.92f, 0.92f)}, {0.3f, Vec2(1, 1), Ease::out_cubic}});
    a.add_state("kilitacilis", std::move(rise));
    // The state name must match the one added to the Animator just above.
    p.add<PlayOnEnable>().state = "kilitacilis";
  }
  padlock(s, p, "kilit", {0, 0.5f}, {62, 8}, 64);
  Text& locked = ui::label(s, p, "baslik", {0, 1}, {200, -30}, {200, 30}, menu_text(20).colour(kMuted));
  locked.set_key("locked");
  locked.align = TextAlign::left;

  // Bought with money: price, cities needed, buy.
  {
    GameObject& gold = ui::node(s, p, "goldimagebuy", {0.5f, 0.5f}, {40, -10}, {420, 140});
    coin(s, gold, {0, 0.5f}, {44, 16}, 34);
    // The menu keeps the node here rather than a Text; the label goes onto that same node, with no
    // price set yet.
    m.aracfiyatlaritextobject = &ui::node(s, gold, "aracfiyatlaritext", {0, 0.5f}, {168, 16}, {180, 40});
    ui::label(*m.aracfiyatlaritextobject, ui::text(32).bold().colour(kGold).align(TextAlign::left));
    Text& cities =
        ui::label(s, gold, "sehir_baslik", {0, 0.5f}, {150, -30}, {200, 26}, menu_text(17).bold(false).colour(kMuted));
    cities.set_key("cities_needed");
    cities.align = TextAlign::left;
    m.kilitgpssayi = &ui::label(s, gold, "kilitgpssayi", {0, 0.5f}, {268, -30}, {50, 28}, menu_text(22));
    m.kilitgpssayi->align = TextAlign::left;
    button(s, gold, "buybutton", {1, 0.5f}, {-70, 0}, {130, 60}, kGreen, "buy", true, "UIManagerMenu.buybutton");
    m.goldimagebuy = &gold;
  }
  // Car 2 with a video ready.
  {
    GameObject& v = ui::node(s, p, "arabaikivideobutton", {0.5f, 0.5f}, {40, -10}, {420, 140});
    Button& b = button(s, v, "izle", {0.5f, 0.5f}, {0, 0}, {340, 64}, {0.85f, 0.2f, 0.32f, 1}, "unlock_with_video",
                       true, "UIManagerMenu.arabavideosuizle");
    (void)b;
    m.arabaikivideobutton = &v;
    v.set_active(false);
  }
  // Car 14: videos watched.
  {
    GameObject& v = ui::node(s, p, "videoimagebuy", {0.5f, 0.5f}, {40, -10}, {420, 140});
    Text& icon = ui::label(s, v, "ikon", {0, 0.5f}, {60, 0}, {60, 60}, menu_text(40).colour({0.95f, 0.3f, 0.4f, 1}));
    // Symbols are set as literal text, while words go through set_key so that they follow the
    // chosen language.
    icon.set_text("\u25B6");
    Text& cap = ui::label(s, v, "baslik", {0.5f, 0.5f}, {40, 26}, {260, 30}, menu_text(18).bold(false).colour(kMuted));
    cap.set_key("watch_a_video");
    m.videoimagetext = &ui::label(s, v, "videoimagetext", {0.5f, 0.5f}, {40, -14}, {260, 44}, menu_text(36));
    m.videoimagebuy = &v;
    v.set_active(false);
  }
  // Car 18: wheel spins.
  {
    GameObject& v = ui::node(s, p, "sonarabawheelfortune", {0.5f, 0.5f}, {40, -10}, {420, 140});
    Text& icon = ui::label(s, v, "ikon", {0, 0.5f}, {60, 0}, {60, 60}, menu_text(44).colour(kGold));
    icon.set_text("\u2738");
    Text& cap = ui::label(s, v, "baslik", {0.5f, 0.5f}, {40, 26}, {260, 30}, menu_text(18).bold(false).colour(kMuted));
    cap.set_key("spins_needed");
    m.sonarabawheeltext = &ui::label(s, v, "sonarabawheeltext", {0.5f, 0.5f}, {40, -14}, {260, 44}, menu_text(36));
    m.sonarabawheelfortune = &v;
    v.set_active(false);
  }
}

// Lays out nine swatches, each with a ring, a price and, from colour 2 on, a padlock, then a
// separate card for the reflection slider. Colours count from 1, but the lists handed to the menu
// count from 0, and their order is the order of the push_back calls in the loop.
void build_paint(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  Image& panel = card(s, *ctx.canvas, "renkler", {0, 0}, kSubPanelPos + Vec2(30, 0), {620, 130});
  GameObject& p = panel.game_object();
  Text& title = ui::label(s, p, "baslik", {0, 1}, {80, -20}, {140, 26}, menu_text(18).colour(kMuted));
  title.set_key("paint");
  // Entry c - 1 is the operation for colour c, so this order must agree with the numbering of
  // menu_colour and menu_colour_price.
  static const std::array<const char*, 9> ops = {"beyazrenk", "siyahrenk",   "turuncurenk", "pemberenk", "kirmizirenk",
                                                 "mavirenk",  "turkuazrenk", "yesilrenk",   "sarirenk"};
  for (int c = 1; c <= 9; ++c) {
    // Colour 1 stands at 50 and colour 9 at 570, which leaves the same 50 margin at both ends of
    // the 620 wide card.
    const float x = 50.0f + 65.0f * static_cast<float>(c - 1);
    // The chosen colour stands on a gold ring (built first, so it lies under the swatch; the
    // controller moves it).
    GameObject& ring = ui::node(s, p, "secili" + std::to_string(c), {0, 0.5f}, {x, 0}, {64, 64});
    ui::panel(ring, ui::fill(kGold, 32).shadow(10, {0, 0}, {1.0f, 0.8f, 0.2f, 0.6f}).no_touch());
    // Colour 1 is shown as chosen until the controller moves the ring.
    ring.set_active(c == 1);
    // The ring of colour c is at index c - 1: colour 4 is entry 3.
    m.renksecimleri.push_back(&ring);
    GameObject& sw = ui::node(s, p, "renk" + std::to_string(c), {0, 0.5f}, {x, 0}, {52, 52});
    const Color col = menu_colour(c);
    const Color col_bottom(col.r * 0.7f, col.g * 0.7f, col.b * 0.7f, 1);
    ui::panel(sw, ui::fill(col, 26).gradient(col_bottom).outline(3, {1, 1, 1, 0.85f}).shadow(8));
    auto& b = sw.add<Button>();
    b.bind(std::string("UIManagerMenu.") + ops[static_cast<size_t>(c - 1)]);

    // The price hangs on the panel rather than the swatch, below it at the same x.
    Text& price = ui::label(s, p, "fiyat" + std::to_string(c), {0, 0.5f}, {x, -42}, {64, 22},
                            menu_text(15).bold(false).colour(kGold));
    // Colour 1 has no price, so its label stays empty.
    if (c != 1) price.set_count(menu_colour_price(c));
    if (c >= 2) {
      GameObject& lock = padlock(s, sw, "kilit", {1, 1}, {-6, -6}, 24);
      // Colour 1 has no padlock, so this list is one shorter than the rings and shifted by one
      // more: colour c is at index c - 2, colour 2 at 0 and colour 9 at 7.
      m.renkkilitleri.push_back(&lock);
    }
  }
  m.renkanim = &slide_pair(p, "renklerduzu", "renklertersi", {-760, 0});

  // The reflection slider sits on its own small card at the right.
  Image& rcard = card(s, *ctx.canvas, "reflective", {1, 0}, {-200, 220}, {330, 96});
  GameObject& r = rcard.game_object();
  Text& rt = ui::label(s, r, "baslik", {0.5f, 1}, {0, -20}, {300, 26}, menu_text(18).colour(kMuted));
  rt.set_key("reflection");
  GameObject& track = ui::node(s, r, "hSlider", {0.5f, 0}, {0, 30}, {270, 18});
  ui::panel(track, ui::fill({0.2f, 0.22f, 0.28f, 1}, 9));
  GameObject& fill = ui::node(s, track, "fill", {0, 0.5f}, {0, 0}, {270, 18}, {0, 0.5f});
  auto* frt = fill.get<RectTransform>();
  // Anchors on the track's opposite corners with a zero size_delta make the fill take its size
  // from the track; the 270 x 18 given at creation no longer counts.
  frt->anchor_min = {0, 0};
  frt->anchor_max = {1, 1};
  frt->size_delta = {0, 0};
  ui::panel(fill, ui::fill(kOrange, 9).gradient(kOrangeDeep).no_touch());
  GameObject& handle = ui::node(s, track, "handle", {0.5f, 0.5f}, {0, 0}, {34, 34});
  ui::panel(handle, ui::fill(kWhite, 17).shadow(8).no_touch());
  // The Slider sits on the track, and the fill and handle are no_touch, so a drag that begins on
  // either still reaches it.
  auto& slider = track.add<Slider>();
  slider.fill = frt;
  slider.handle = handle.get<RectTransform>();
  // The fill and handle are assigned before the first value, and the operation is bound after it,
  // so setting up the slider cannot run reflectiveslider.
  slider.set_value(0.7f, false);
  slider.bind("UIManagerMenu.reflectiveslider");
  m.hSlider = &slider;
  m.reflectiveanim = &slide_pair(r, "reflectiveduzu", "reflectivetersi", {420, 0});
}

// Builds three rows in one loop and hands their parts to a menudatabase created here, which is
// also published as ctx.upgrades. Prices, button groups and markers are stored by row, while the
// bars are collected first and assigned by name after the loop.
void build_upgrades(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  Image& panel = card(s, *ctx.canvas, "manevra", {0, 0}, kSubPanelPos + Vec2(0, 35), {560, 200});
  GameObject& p = panel.game_object();
  GameObject& db_obj = s.create("menudatabase");
  auto& db = db_obj.add<menudatabase>();
  ctx.upgrades = &db;
  // One row per stat, top to bottom; every table below is in this order.
  constexpr size_t kRowPower = 0, kRowHandling = 1, kRowBrake = 2;
  static const std::array<const char*, 3> keys = {"power", "handling", "brake"};
  static const std::array<const char*, 3> ops = {"menudatabase.powerbutton", "menudatabase.handlingbutton",
                                                 "menudatabase.brakebutton"};
  static const std::array<Color, 3> colours = {Color(1.0f, 0.45f, 0.12f, 1), Color(0.2f, 0.65f, 1.0f, 1),
                                               Color(0.95f, 0.28f, 0.36f, 1)};  // brakes red: never green on the green buttons
  std::array<Transform*, 3> max_bars{}, bars{};
  // Three markers for each of three rows. The list is sized beforehand because the loop writes by
  // computed index instead of appending.
  db.imageler.assign(9, nullptr);
  constexpr float kBarWidth = 276;  // leaves a gap between the bar's end (and its "+3") and the buy button
  for (int st = 0; st < 3; ++st) {
    // Rows stand at y = 58, 0 and -58, from power down to brake.
    const float y = 58.0f - 58.0f * static_cast<float>(st);
    Text& name = ui::label(s, p, keys[static_cast<size_t>(st)], {0, 0.5f}, {70, y + 14}, {120, 24},
                           menu_text(17).colour(kMuted));
    name.set_key(keys[static_cast<size_t>(st)]);
    GameObject& track = ui::node(s, p, std::string("bar") + keys[static_cast<size_t>(st)], {0, 0.5f}, {140, y - 8},
                                 {kBarWidth, 16}, {0, 0.5f});
    ui::panel(track, ui::fill({0.16f, 0.18f, 0.24f, 1}, 8).no_touch());
    // The bars are the full track's width at 60 points; their scale sets their length.
    GameObject& maxbar = ui::node(s, track, "max", {0, 0.5f}, {0, 0}, {kBarWidth, 16}, {0, 0.5f});
    ui::panel(maxbar, ui::fill({1, 1, 1, 0.16f}, 8).no_touch());
    // The pivot is on the left edge, so scaling x moves just the right end: at 0.5 the bar covers
    // the first 138 of its 276. It is built after the maximum bar and so lies over it.
    GameObject& cur = ui::node(s, track, "deger", {0, 0.5f}, {0, 0}, {kBarWidth, 16}, {0, 0.5f});
    const Color c = colours[static_cast<size_t>(st)];
    ui::panel(cur, ui::fill(c, 8).gradient(Color(c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1)).no_touch());
    max_bars[static_cast<size_t>(st)] = &maxbar.transform();
    bars[static_cast<size_t>(st)] = &cur.transform();

    // No caption is given, since the coin and price placed on the button below take its place.
    Button& buy = button(s, p, std::string("al") + keys[static_cast<size_t>(st)], {1, 0.5f}, {-66, y}, {104, 48},
                         kGreen, "", false, ops[static_cast<size_t>(st)]);
    GameObject& bg = buy.game_object();
    db.alimgruplari[static_cast<size_t>(st)] = &bg.add<CanvasGroup>();
    // Can-upgrade marker: a coin and the price on the button; at the maximum a "MAX" badge.
    GameObject& can = ui::node(s, bg, "artirilabilir", {0.5f, 0.5f}, {0, 0}, {104, 48});
    coin(s, can, {0, 0.5f}, {20, 0}, 22);
    Text& price = ui::label(s, can, "fiyat", {0.5f, 0.5f}, {12, 0}, {70, 30}, menu_text(20));
    db.fiyatlar.push_back(&price);
    // The badge is a sibling of the buy button with the same place and size, not its child, so the
    // button's CanvasGroup does not affect it.
    GameObject& max_badge =
        ui::node(s, p, std::string("maks") + keys[static_cast<size_t>(st)], {1, 0.5f}, {-66, y}, {104, 48});
    ui::panel(max_badge, ui::fill({0.22f, 0.24f, 0.3f, 1}, 24));
    Text& mt = ui::label(s, max_badge, "yazi", {0.5f, 0.5f}, {0, 0}, {90, 30}, menu_text(20).colour(kGold));
    mt.set_key("max");
    // The step's gain sits above the bar's far end, clear of the buy button.
    GameObject& plus = ui::node(s, p, std::string("arti") + keys[static_cast<size_t>(st)], {0, 0.5f},
                                {140 + kBarWidth - 20, y + 14}, {40, 24});
    ui::label(plus, ui::text(16).bold().colour(c), "+3").align = TextAlign::right;
    db.imageler[menudatabase::buy_marker(st)] = &can;
    db.imageler[menudatabase::max_marker(st)] = &max_badge;
    db.imageler[menudatabase::plus_marker(st)] = &plus;
  }
  // The two sets of bars are numbered in different orders: maximums go power, brake, handling, and
  // current values go power, handling, brake. The handling row is therefore panel3 and panel5.
  // Filling these from a plain loop over the rows would swap two of the maximum bars.
  db.panel1 = max_bars[kRowPower];
  db.panel2 = max_bars[kRowBrake];
  db.panel3 = max_bars[kRowHandling];
  db.panel4 = bars[kRowPower];
  db.panel5 = bars[kRowHandling];
  db.panel6 = bars[kRowBrake];
  m.manevraanim = &slide_pair(p, "manevraduzu", "manevratersi", {-700, 0});
}

// The horn and lights buttons act through operations bound by name. The engine button needs both
// press and release, so it uses callbacks instead.
void build_lights(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  Image& panel = card(s, *ctx.canvas, "korna", {0, 0}, kSubPanelPos + Vec2(-60, 0), {440, 130});
  GameObject& p = panel.game_object();
  Button& horn = button(s, p, "kornabutton", {0, 0.5f}, {80, 4}, {120, 64}, {0.3f, 0.32f, 0.4f, 1}, "horn", true,
                        "UIManagerMenu.korna");
  (void)horn;
  button(s, p, "farlarbutton", {0.5f, 0.5f}, {0, 4}, {130, 64}, kGold, "lights", true, "UIManagerMenu.far");
  // Engine: held, the shown car's engine plays and fades in; let go, it fades out.
  Button& rev = button(s, p, "motorsesbutton", {1, 0.5f}, {-80, 4}, {120, 64}, kOrangeDeep, "engine", true, "");
  // Captures nothing: the sound player and the shown car are looked up at the moment of the press,
  // so the button follows whichever car is on the stage then.
  rev.on_press = [] {
    if (menuaracsesleri::Instance) menuaracsesleri::Instance->aracsayisi(UIManagerMenu::hangiaraba);
  };
  rev.on_release = [] {
    if (menuaracsesleri::Instance) menuaracsesleri::Instance->motorsesikapat();
  };
  // The engine's loudness is this little meter's alpha: "motorsesiduzu" fades both in.
  GameObject& meter = ui::node(s, rev.game_object(), "motorsesi", {0.5f, 1}, {0, 14}, {80, 10});
  ui::panel(meter, ui::fill(kOrange, 5).no_touch());
  auto& group = meter.add<CanvasGroup>();
  // Starts where the fade-in begins, so the meter is unseen until the engine is first held.
  group.alpha = 0;
  auto& a = meter.add<Animator>();
  Clip in;
  in.alpha("", {{0, 0.0f}, {0.6f, 1.0f, Ease::out_quad}});
  a.add_state("motorsesiduzu", std::move(in));
  Clip out;
  out.alpha("", {{0, 1.0f}, {0.5f, 0.0f, Ease::in_quad}});
  a.add_state("motorsesitersi", std::move(out));
  // The sound component is optional; without it the meter is still built but drives no sound. It
  // must be in the context before this runs, because the animator and the alpha group are handed
  // over just here.
  if (ctx.engine_sounds) {
    ctx.engine_sounds->motorsesianim = &a;
    ctx.engine_sounds->volume_from = &group;
  }
  m.kornaanim = &slide_pair(p, "kornaduzu", "kornatersi", {-600, 0});
}

}  // namespace

// Needs ctx.canvas to be set, as each builder dereferences it. Run it once per menu: the ring and
// padlock lists are appended to, so a second run would double them and break the index rules. The
// lock card is built last and so lies over the other panels where they overlap.
void build_menu_garage_panels(MenuSceneContext& ctx) {
  build_paint(ctx);
  build_upgrades(ctx);
  build_lights(ctx);
  build_lock_panel(ctx);
}

}  // namespace nl::game
