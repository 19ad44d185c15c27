// The driving scene's results canvas, and the end-of-run wiring of all three canvases
// (the crash overlay and the pause card are built in crash_pause.cpp).
//
// Results: the blurred road behind a dark card; the title names how the run ended, then the
// score, the distance, near-miss and high-speed rows slide in one by one with their money,
// the total counts up, and the buttons pop in. In a rival race the card shows the two
// stake counters instead.
//
// The run controller plays every state by name; the clips are defined here. Its animation
// players for the results, crash and pause are wired here, as are the results texts and buttons.

#include <string>

#include "driving/velocitytest.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/hotkey_panel.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "scenes/coin.h"
#include "scenes/driving/driving_scene.h"
#include "scenes/driving/results_parts.h"
#include "scenes/shared/controls_card.h"
#include "scenes/ui_style.h"

namespace nl::game {

// The results card's heading: how the run ended, and a record badge when it beat the best.
class ResultsHeading : public Component {
 public:
  Text* title = nullptr;
  GameObject* record = nullptr;
  GameObject* score_star = nullptr;      // a rival race shows no score
  RectTransform* menu_button = nullptr;  // alone in a rival race: centred
  void on_enable() override {
    const velocitytest* v = velocitytest::Instance;
    if (!v || !title) return;
    const char* key = v->multiplayeroyunmu == 3 ? "rival_race"
                      : v->kazami               ? "crashed"
                      : v->surebittimi          ? "time_up"
                      : v->finishmi             ? "finish"
                                                : "results";
    title->set_key(key);
    if (record) record->set_active(v->topspeeddegistimi);
    if (score_star) score_star->set_active(v->multiplayeroyunmu != 3);
    if (menu_button) menu_button->anchored_position.x = v->multiplayeroyunmu == 3 ? 0.0f : -150.0f;
  }
};

namespace results_ui {

using ui_style::card_text;

Clip slide_in(Vec2 from, Vec2 to, float length, Ease ease) {
  Clip c;
  c.active("", {{0, 1}});
  c.position("", {{0, from}, {length, to, ease}});
  c.alpha("", {{0, 0}, {length * 0.6f, 1}});
  return c;
}

Clip pop_in(float length) {
  Clip c;
  c.active("", {{0, 1}});
  c.scale("", {{0, Vec2(0.3f, 0.3f)}, {length, Vec2(1, 1), Ease::out_back}});
  c.alpha("", {{0, 0}, {length * 0.5f, 1}});
  return c;
}

Animator& animator(GameObject& o) {
  // The group its alpha tracks write, made now rather than at the first play mid-run.
  if (!o.get<CanvasGroup>()) o.add<CanvasGroup>();
  auto& a = o.add<Animator>();
  a.use_unscaled_time = true;
  return a;
}

GameObject& card_button(Scene& s, GameObject& parent, const std::string& name, const char* caption_key,
                        const char* icon, Vec2 anchor, Vec2 pos, Vec2 size, Color fill, const std::string& op) {
  const Color bottom(fill.r * 0.6f, fill.g * 0.6f, fill.b * 0.6f, fill.a);
  Image& face = ui::panel(s, parent, name, anchor, pos, size,
                          ui::fill(fill, size.y * 0.3f).gradient(bottom).outline(2, Color(1, 1, 1, 0.3f)).shadow(10));
  GameObject& b = face.game_object();
  ui::button(b, 0.93f).bind(op);
  ui::stretched_label(s, b, "yazi", card_text(size.y * 0.36f).bold(), {size.y * 0.75f, 0, 12, 0}).set_key(caption_key);
  GameObject& ic = ui::node(s, b, "ikon", {0, 0.5f}, {size.y * 0.5f, 0}, {size.y * 0.7f, size.y * 0.7f});
  ui::stretched_label(s, ic, "isaret", card_text(size.y * 0.42f).bold()).set_text(icon);
  return b;
}

namespace {

constexpr float kCardY = -42;  // the results card's centre below the canvas centre

// The game's one coin, as on the money counter and the prices.
void coin(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float size) { coin_icon(s, parent, anchor, pos, size); }

// A row's unit after its figure: a localisation key ("km"), or a mark that reads the same in
// every language ("\xC3\x97").
struct Unit {
  const char* key = nullptr;
  const char* mark = nullptr;
};

Row stat_row(Scene& s, GameObject& card, const std::string& name, const char* caption_key, Unit unit, float y,
             const char* in_state) {
  const Vec2 at{0, y};
  Image& face = ui::panel(s, card, name, {0.5f, 1}, at, {580, 54}, ui::fill(kRow, 14).no_touch());
  GameObject& row = face.game_object();
  // A long caption ("Высокая скорость") shrinks to end short of the figure, which is
  // right-aligned at 300 from the row's right edge and a few digits wide.
  const ui::TextStyle caption = card_text(22).colour(kMuted).align(TextAlign::left).shrink_to_fit();
  const ui::TextStyle figure = card_text(28).bold().align(TextAlign::right);
  ui::stretched_label(s, row, "baslik", caption, {22, 0, 400, 0}).set_key(caption_key);
  Text& value = ui::stretched_label(s, row, "deger", figure, {200, 0, 300, 0});
  Text& unit_text = ui::stretched_label(s, row, "birim", card_text(18).colour(kMuted).align(TextAlign::left),
                                        {286, 0, 250, 0}, unit.mark ? unit.mark : "");
  if (unit.key) unit_text.set_key(unit.key);
  Text& money = ui::stretched_label(s, row, "para", figure.colour(kGold), {330, 0, 58, 0});
  ui::stretched_label(s, row, "arti", card_text(24).bold().colour(kGold).align(TextAlign::left), {330, 0, 200, 0}, "+");
  coin(s, row, {1, 0.5f}, {-32, 0}, 30);
  animator(row).add_state(in_state, slide_in({160, y}, at, 0.35f));
  row.set_active(false);
  return {&row, &value, &money};
}

// The blurred road and the card in front of it; both come in with "gameoverbackgroundduzu".
void results_card(Scene& s, ResultsCanvas& r) {
  r.backdrop =
      &ui::stretched_panel(s, *r.canvas, "gameoverbackground", ui::fill(Color(0.42f, 0.46f, 0.56f, 1)).blurred())
           .game_object();
  Clip fade;
  fade.active("", {{0, 1}});
  fade.alpha("", {{0, 0}, {0.45f, 1}});
  animator(*r.backdrop).add_state("gameoverbackgroundduzu", std::move(fade));

  // Low enough that the advert banner across the top never covers the heading or its badge.
  const ui::PanelStyle look = ui::fill(kCard, 30)
                                  .gradient(kCardBottom)
                                  .outline(2, Color(kGold.r, kGold.g, kGold.b, 0.55f))
                                  .shadow(30, {0, -4}, Color(0, 0, 0, 0.6f));
  r.card = &ui::panel(s, *r.canvas, "gameoverpanel", {0.5f, 0.5f}, {0, kCardY}, {640, 610}, look).game_object();
  animator(*r.card).add_state("gameoverbackgroundduzu", slide_in({0, 720}, {0, kCardY}, 0.55f, Ease::out_back));
  r.card->set_active(false);
}

// The heading: how the run ended, and the record badge; a rule under them.
ResultsHeading& results_heading(Scene& s, GameObject& card) {
  GameObject& head = ui::node(s, card, "baslik", {0.5f, 1}, {0, -18}, {600, 58}, {0.5f, 1});
  Text& title =
      ui::stretched_label(s, head, "yazi", card_text(42).bold().colour(kGold).outline(2, Color(0, 0, 0, 0.6f)));
  Image& badge =
      ui::panel(s, card, "rekor", {1, 1}, {-70, -12}, {128, 36}, ui::fill(Color(0.85f, 0.12f, 0.2f, 1), 18).no_touch());
  GameObject& record = badge.game_object();
  record.get<RectTransform>()->rotation = -12;
  ui::stretched_label(s, record, "yazi", card_text(17).bold(), {6, 0, 6, 0}).set_key("new_record");
  record.set_active(false);
  auto& heading = card.add<ResultsHeading>();
  heading.title = &title;
  heading.record = &record;
  ui::panel(s, card, "cizgi", {0.5f, 1}, {0, -84}, {560, 2}, ui::fill(Color(1, 1, 1, 0.15f), 1).no_touch());
  return heading;
}

// The banked score, the measured rows and the total they earned, counted up.
void results_rows(Scene& s, ResultsCanvas& r, ResultsHeading& heading) {
  GameObject& card = *r.card;
  r.score = &ui::node(s, card, "gameoverscore", {0.5f, 1}, {0, -114}, {580, 44});
  Text& star = ui::stretched_label(s, *r.score, "yildiz", card_text(30).bold().colour(kGold).align(TextAlign::left),
                                   {200, 0, 0, 0}, "\xE2\x98\x85");
  heading.score_star = &star.game_object();
  r.score_text =
      &ui::stretched_label(s, *r.score, "skor", card_text(32).bold().align(TextAlign::left), {240, 0, 100, 0});
  animator(*r.score).add_state("gameoverscoreduzu", pop_in(0.3f));
  r.score->set_active(false);

  r.distance = stat_row(s, card, "gameoverdistance", "distance", {"km"}, -172, "gameoverdistanceduzu");
  r.nearmiss = stat_row(s, card, "gameovernearmiss", "near_misses", {nullptr, "\xC3\x97"}, -234, "gameovernearmissduzu");
  r.highspeed = stat_row(s, card, "gameoveroverspeed", "high_speed", {"seconds_short"}, -296, "gameoveroverspeedduzu");
  // The opposite-lane row never shows: nothing in a run measures it.
  r.opposite = stat_row(s, card, "gameoveropposite", "distance", {"km"}, -296, "gameoveroppositeduzu");

  const Color tint(kGold.r, kGold.g, kGold.b, 0.2f), edge(kGold.r, kGold.g, kGold.b, 0.7f);
  r.money = &ui::panel(s, card, "gameovermoney", {0.5f, 1}, {0, -372}, {580, 78},
                       ui::fill(tint, 20).outline(2, edge).no_touch())
                 .game_object();
  ui::stretched_label(s, *r.money, "baslik", card_text(26).bold().align(TextAlign::left), {24, 0, 330, 0})
      .set_key("earnings");
  coin(s, *r.money, {1, 0.5f}, {-40, 0}, 42);
  animator(*r.money).add_state("gameovermoneyduzu", pop_in(0.4f));
  r.money->set_active(false);
  const ui::TextStyle total =
      card_text(46).bold().colour(kGold).align(TextAlign::right).outline(2, Color(0.3f, 0.15f, 0, 0.8f));
  r.money_text = &ui::stretched_label(s, *r.money, "para", total, {220, 0, 74, 0});
}

// A rival race: the two stake counters and the outcome.
void rival_rows(Scene& s, ResultsCanvas& r) {
  for (const size_t i : {ResultsCanvas::kPlayerRow, ResultsCanvas::kRivalRow}) {
    const bool player = i == ResultsCanvas::kPlayerRow;
    const float y = -180.0f - 82.0f * static_cast<float>(i);
    Image& face = ui::panel(s, *r.card, player ? "multiplayerarac1" : "multiplayerarac2", {0.5f, 1}, {0, y}, {580, 70},
                            ui::fill(kRow, 18).no_touch());
    GameObject& row = face.game_object();
    ui::panel(s, row, "arac", {0, 0.5f}, {44, 0}, {34, 34},
              ui::fill(player ? kGold : Color(0.9f, 0.2f, 0.25f, 1), 17).no_touch());
    ui::stretched_label(s, row, "baslik", card_text(26).bold().align(TextAlign::left), {82, 0, 300, 0})
        .set_key(player ? "you" : "rival");
    r.rival_counters[i] = &ui::stretched_label(
        s, row, "para", card_text(38).bold().colour(kGold).align(TextAlign::right), {260, 0, 74, 0});
    coin(s, row, {1, 0.5f}, {-40, 0}, 38);
    animator(row).add_state("multiplayeraracduzu", slide_in({player ? -180.0f : 180.0f, y}, {0, y}, 0.4f));
    row.set_active(false);
    r.rival_rows[i] = &row;
  }
  GameObject& outcome = ui::node(s, *r.card, "sonuc", {0.5f, 1}, {0, -372}, {580, 70});
  r.outcome_text =
      &ui::stretched_label(s, outcome, "yazi", card_text(54).bold().colour(kGold).outline(3, Color(0, 0, 0, 0.6f)));
}

// The four-times offer, and the two ways out.
void results_buttons(Scene& s, ResultsCanvas& r, ResultsHeading& heading) {
  GameObject& card = *r.card;
  r.twice = &card_button(s, card, "ikikatbutton", "watch_x4", "\xE2\x96\xB6", {0.5f, 0}, {0, 150}, {330, 62},
                         Color(0.95f, 0.45f, 0.05f, 1), "velocitytest.ikikatkazan");
  Clip pulse;
  pulse.loop = true;
  pulse.scale("",
              {{0, Vec2(1, 1)}, {0.45f, Vec2(1.07f, 1.07f), Ease::in_out_quad}, {0.9f, Vec2(1, 1), Ease::in_out_quad}});
  auto& a = animator(*r.twice);
  a.add_state("nabiz", std::move(pulse));
  a.play("nabiz");
  r.twice->set_active(false);

  r.to_menu = &card_button(s, card, "gameovermainmenu", "main_menu", "\xE2\x8C\x82", {0.5f, 0}, {-150, 60}, {270, 66},
                           Color(0.2f, 0.32f, 0.55f, 1), "velocitytest.mainmenu");
  animator(*r.to_menu).add_state("gameovermainmenuduzu", pop_in());
  heading.menu_button = r.to_menu->get<RectTransform>();
  r.to_menu->set_active(false);
  // Keyboard and pad focus goes to the restart (or next) button as soon as it is there; the
  // earnings offer comes before the main menu.
  r.twice->get<Button>()->focus_priority = 1;
  r.again = &card_button(s, card, "gameoverrestart", "restart", "\xE2\x86\xBB", {0.5f, 0}, {150, 60}, {270, 66},
                         Color(0.12f, 0.6f, 0.3f, 1), "velocitytest.restartbutton");
  animator(*r.again).add_state("gameoverrestartduzu", pop_in());
  r.again->get<Button>()->focus_priority = 2;
  r.again->set_active(false);
  // The chequered flag on the restart button after a finish.
  r.next =
      &ui::panel(s, *r.again, "nexticon", {1, 1}, {-8, -4}, {40, 40}, ui::fill(kGold, 20).no_touch()).game_object();
  ui::stretched_label(s, *r.next, "bayrak", card_text(24).bold().colour(Color(0.2f, 0.12f, 0, 1)), {}, "\xE2\x9A\x91");
}

}  // namespace

ResultsCanvas build_results_canvas(Scene& s) {
  ResultsCanvas r;
  r.canvas = &ui::canvas(s, "gameovercanvas", 20);
  results_card(s, r);
  ResultsHeading& heading = results_heading(s, *r.card);
  results_rows(s, r, heading);
  rival_rows(s, r);
  results_buttons(s, r, heading);
  r.canvas->set_active(false);
  return r;
}

}  // namespace results_ui

namespace {

using results_ui::ResultsCanvas;

// The run controller's slots for the three canvases.
void wire_results(velocitytest& v, const ResultsCanvas& r, const results_ui::CrashCanvas& crash, GameObject& pause) {
  using V = velocitytest;
  v.canvaslar[V::kCanvasResults] = r.canvas;
  v.canvaslar[V::kCanvasCrash] = crash.canvas;
  v.canvaslar[V::kCanvasPause] = &pause;
  auto& texts = v.gameovertexts;
  texts[V::kResultKm] = r.distance.value;
  texts[V::kResultDistanceMoney] = r.distance.money;
  texts[V::kResultNearMisses] = r.nearmiss.value;
  texts[V::kResultNearMissMoney] = r.nearmiss.money;
  texts[V::kResultHighSpeed] = r.highspeed.value;
  texts[V::kResultHighSpeedMoney] = r.highspeed.money;
  texts[V::kResultOpposite] = r.opposite.value;
  texts[V::kResultOppositeMoney] = r.opposite.money;
  texts[V::kResultScore] = r.score_text;
  texts[V::kResultMoney] = r.money_text;
  texts[V::kResultRival] = r.outcome_text;
  v.ikikatbutton = r.twice;
  v.nexticon = r.next;
  v.multiaraba1text = r.rival_counters[ResultsCanvas::kPlayerRow];
  v.multiaraba2text = r.rival_counters[ResultsCanvas::kRivalRow];
  auto& players = v.animasyonlar;
  if (players.size() < V::kAnimCount) players.resize(V::kAnimCount, nullptr);
  players[V::kAnimResultScore] = r.score->get<Animator>();
  players[V::kAnimResultDistance] = r.distance.root->get<Animator>();
  players[V::kAnimResultNearMiss] = r.nearmiss.root->get<Animator>();
  players[V::kAnimResultHighSpeed] = r.highspeed.root->get<Animator>();
  players[V::kAnimResultOpposite] = r.opposite.root->get<Animator>();
  players[V::kAnimResultMainMenu] = r.to_menu->get<Animator>();
  players[V::kAnimResultRestart] = r.again->get<Animator>();
  players[V::kAnimResultMoney] = r.money->get<Animator>();
  players[V::kAnimResultBackdrop] = r.backdrop->get<Animator>();
  players[V::kAnimResultCard] = r.card->get<Animator>();
  players[V::kAnimCrackedGlass] = crash.glass->get<Animator>();
  players[V::kAnimRivalPlayer] = r.rival_rows[ResultsCanvas::kPlayerRow]->get<Animator>();
  players[V::kAnimRivalOpponent] = r.rival_rows[ResultsCanvas::kRivalRow]->get<Animator>();
}

}  // namespace

void build_driving_results(DrivingSceneContext& ctx) {
  Scene& s = ctx.scene;
  const results_ui::ResultsCanvas results = results_ui::build_results_canvas(s);
  const results_ui::CrashCanvas crash = results_ui::build_crash_canvas(s);
  GameObject& pause = results_ui::build_pause_canvas(s);
  // The controls card: F1 pauses a run in progress before the card covers it; the pause
  // menu's "Controls" opens it over the menu.
  GameObject* car_object = ctx.get("surucu");
  velocitytest* driver = car_object ? car_object->get<velocitytest>() : nullptr;
  HotkeyPanel& controls = build_controls_card(s, [driver](bool show) {
    const bool running = driver && !driver->kazami && !driver->finishmi && !driver->surebittimi;
    if (show && running && Time::time_scale() > 0) driver->pausebutton();
  });
  if (Transform* button = pause.transform().find("pausepanel/pausecontrols"))
    button->game_object().get<Button>()->on_click = [&controls] { controls.show(true); };

  GameObject* car = ctx.get("surucu");
  if (velocitytest* v = car ? car->get<velocitytest>() : nullptr) wire_results(*v, results, crash, pause);

  // The finish line, unless the world part brought one of its own.
  if (!ctx.get("finishraceobject")) ctx.named["finishraceobject"] = &results_ui::build_finish_line(s);

  ctx.named["gameovercanvas"] = results.canvas;
  ctx.named["kazacanvas"] = crash.canvas;
  ctx.named["pausecanvas"] = &pause;
  ctx.named["ikikatbutton"] = results.twice;
}

}  // namespace nl::game

using nl::game::ResultsHeading;
NL_REFLECT(ResultsHeading) {
  field("title", &ResultsHeading::title);
  field("record", &ResultsHeading::record);
  field("score_star", &ResultsHeading::score_star);
  field("menu_button", &ResultsHeading::menu_button);
}
