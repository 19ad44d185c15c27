// The driving scene's results, crash overlay and pause canvases.
//
// Results: the blurred road behind a dark card; the title names how the run ended, then the
// score, the distance, near-miss and high-speed rows slide in one by one with their money,
// the total counts up, and the buttons pop in. In a rival race the card shows the two
// stake counters instead. Crash: a cracked windscreen spreads from the point of impact over
// a white flash. Pause: a small card over the blurred, frozen road.
//
// The run controller plays every state by name; the clips are defined here. Players 4 to 16
// of the controller's animation list are wired here, as are the results texts and buttons.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driving/velocitytest.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/i18n/localization.h"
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
#include "scenes/driving/driving_scene.h"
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

// The pause card pops in whenever the pause menu opens; a rival race cannot be restarted.
class PausePanel : public Component {
 public:
  Animator* card = nullptr;
  GameObject* restart = nullptr;
  void on_enable() override {
    if (card) card->play("pauseduzu");
    if (restart && velocitytest::Instance) restart->set_active(velocitytest::Instance->multiplayeroyunmu != 3);
  }
};

namespace {

constexpr Color kCard{0.09f, 0.11f, 0.17f, 0.94f};
constexpr float kCardY = -42;  // the results card's centre below the canvas centre
constexpr Color kCardBottom{0.04f, 0.05f, 0.08f, 0.96f};
constexpr Color kRow{1, 1, 1, 0.06f};
constexpr Color kGold{1.0f, 0.76f, 0.16f, 1};
constexpr Color kMuted{1, 1, 1, 0.7f};
constexpr Color kWhite{1, 1, 1, 1};

using ui_style::card_text;

// A gold coin drawn from a circle and a "$".
void coin(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float size) {
  GameObject& c = ui::node(s, parent, "coin", anchor, pos, {size, size});
  auto& img = ui::panel(c, ui::fill(kGold, size * 0.5f));
  img.gradient = true;
  img.gradient_bottom = Color(0.85f, 0.5f, 0.05f, 1);
  img.outline_width = 2;
  img.outline_color = Color(1, 0.92f, 0.6f, 1);
  img.raycast_target = false;
  Text& t = ui::stretched_label(s, c, "dolar", card_text(size * 0.62f).bold().colour(Color(0.45f, 0.25f, 0, 1)));
  t.set_text("$");
  t.shadow_offset = Vec2(0);
}

// A state that brings an element in: switched on, sliding from `from` to `to`, fading in.
Clip slide_in(Vec2 from, Vec2 to, float length, Ease ease = Ease::out_cubic) {
  Clip c;
  c.active("", {{0, 1}});
  c.position("", {{0, from}, {length, to, ease}});
  c.alpha("", {{0, 0}, {length * 0.6f, 1}});
  return c;
}

Clip pop_in(float length = 0.35f) {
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
  a.use_unscaled_time = true;  // results and pause animate whatever the game clock does
  return a;
}

// A results row: caption, the measured value with its unit, and the money it earned.
struct Row {
  GameObject* root;
  Text* value;
  Text* money;
};

Row stat_row(Scene& s, GameObject& card, const std::string& name, const char* caption_key, const char* unit, float y,
             const char* in_state) {
  const Vec2 at{0, y};
  GameObject& row = ui::node(s, card, name, {0.5f, 1}, at, {580, 54});
  ui::panel(row, ui::fill(kRow, 14).no_touch());
  Text& caption =
      ui::stretched_label(s, row, "baslik", card_text(22).colour(kMuted).align(TextAlign::left), {22, 0, 320, 0});
  caption.set_key(caption_key);
  Text& value = ui::stretched_label(s, row, "deger", card_text(28).bold().align(TextAlign::right), {200, 0, 300, 0});
  ui::stretched_label(s, row, "birim", card_text(18).colour(kMuted).align(TextAlign::left), {286, 0, 250, 0})
      .set_text(unit);
  Text& money =
      ui::stretched_label(s, row, "para", card_text(28).bold().colour(kGold).align(TextAlign::right), {330, 0, 58, 0});
  ui::stretched_label(s, row, "arti", card_text(24).bold().colour(kGold).align(TextAlign::left), {330, 0, 200, 0})
      .set_text("+");
  coin(s, row, {1, 0.5f}, {-32, 0}, 30);
  animator(row).add_state(in_state, slide_in({160, y}, at, 0.35f));
  row.set_active(false);
  return {&row, &value, &money};
}

GameObject& card_button(Scene& s, GameObject& parent, const std::string& name, const char* caption_key,
                        const char* icon, Vec2 anchor, Vec2 pos, Vec2 size, Color fill, const std::string& op) {
  GameObject& b = ui::node(s, parent, name, anchor, pos, size);
  auto& img = ui::panel(b, ui::fill(fill, size.y * 0.3f));
  img.gradient = true;
  img.gradient_bottom = Color(fill.r * 0.6f, fill.g * 0.6f, fill.b * 0.6f, fill.a);
  img.outline_width = 2;
  img.outline_color = Color(1, 1, 1, 0.3f);
  img.shadow_size = 10;
  auto& button = b.add<Button>();
  button.pressed_scale = 0.93f;
  button.bind(op);
  Text& t = ui::stretched_label(s, b, "yazi", card_text(size.y * 0.36f).bold(), {size.y * 0.75f, 0, 12, 0});
  t.set_key(caption_key);
  GameObject& ic = ui::node(s, b, "ikon", {0, 0.5f}, {size.y * 0.5f, 0}, {size.y * 0.7f, size.y * 0.7f});
  ui::stretched_label(s, ic, "isaret", card_text(size.y * 0.42f).bold()).set_text(icon);
  return b;
}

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

// The finish gantry the run ends under: two posts, a chequered banner facing the player and
// a chequered strip across the road. Its origin is where the run set-up places the finish
// (the banner's top, 9.45 m above the road); one merged mesh, no collider.
GameObject& finish_line(Scene& s) {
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

}  // namespace

void build_driving_results(DrivingSceneContext& ctx) {
  Scene& s = ctx.scene;
  GameObject* car = ctx.get("surucu");
  velocitytest* v = car ? car->get<velocitytest>() : nullptr;

  // ---- results ----
  GameObject& results = s.create("gameovercanvas");
  results.add<RectTransform>();
  results.add<Canvas>().sort_order = 20;

  GameObject& backdrop = ui::stretched(s, results, "gameoverbackground");
  auto& blur = ui::panel(backdrop, ui::fill(Color(0.42f, 0.46f, 0.56f, 1)));
  blur.blurred_backdrop = true;
  {
    Clip in;
    in.active("", {{0, 1}});
    in.alpha("", {{0, 0}, {0.45f, 1}});
    animator(backdrop).add_state("gameoverbackgroundduzu", std::move(in));
  }

  // Low enough that the advert banner across the top never covers the heading or its badge.
  GameObject& card = ui::node(s, results, "gameoverpanel", {0.5f, 0.5f}, {0, kCardY}, {640, 610});
  {
    auto& img = ui::panel(card, ui::fill(kCard, 30));
    img.gradient = true;
    img.gradient_bottom = kCardBottom;
    img.outline_width = 2;
    img.outline_color = Color(kGold.r, kGold.g, kGold.b, 0.55f);
    img.shadow_size = 30;
    img.shadow_color = Color(0, 0, 0, 0.6f);
    animator(card).add_state("gameoverbackgroundduzu", slide_in({0, 720}, {0, kCardY}, 0.55f, Ease::out_back));
    card.set_active(false);
  }

  // Heading: the ending, and the record badge.
  GameObject& head = ui::node(s, card, "baslik", {0.5f, 1}, {0, -18}, {600, 58}, {0.5f, 1});
  Text& title = ui::stretched_label(s, head, "yazi", card_text(42).bold().colour(kGold));
  title.outline_width = 2;
  title.outline_color = Color(0, 0, 0, 0.6f);
  GameObject& record = ui::node(s, card, "rekor", {1, 1}, {-70, -12}, {128, 36});
  ui::panel(record, ui::fill(Color(0.85f, 0.12f, 0.2f, 1), 18).no_touch());
  record.get<RectTransform>()->rotation = -12;
  ui::stretched_label(s, record, "yazi", card_text(17).bold(), {6, 0, 6, 0}).set_key("new_record");
  record.set_active(false);
  auto& heading = card.add<ResultsHeading>();
  heading.title = &title;
  heading.record = &record;
  GameObject& rule = ui::node(s, card, "cizgi", {0.5f, 1}, {0, -84}, {560, 2});
  ui::panel(rule, ui::fill(Color(1, 1, 1, 0.15f), 1).no_touch());

  // Score: the banked combo points.
  GameObject& score = ui::node(s, card, "gameoverscore", {0.5f, 1}, {0, -114}, {580, 44});
  Text& star = ui::stretched_label(s, score, "yildiz", card_text(30).bold().colour(kGold).align(TextAlign::left),
                                   {200, 0, 0, 0});
  star.set_text("\xE2\x98\x85");
  heading.score_star = &star.game_object();
  Text& score_text =
      ui::stretched_label(s, score, "skor", card_text(32).bold().align(TextAlign::left), {240, 0, 100, 0});
  animator(score).add_state("gameoverscoreduzu", pop_in(0.3f));
  score.set_active(false);

  Row distance = stat_row(s, card, "gameoverdistance", "distance", "km", -172, "gameoverdistanceduzu");
  Row nearmiss = stat_row(s, card, "gameovernearmiss", "near_misses", "\xC3\x97", -234, "gameovernearmissduzu");
  Row highspeed = stat_row(s, card, "gameoveroverspeed", "high_speed", "s", -296, "gameoveroverspeedduzu");
  // The opposite-lane row never shows: nothing in a run measures it.
  Row opposite = stat_row(s, card, "gameoveropposite", "distance", "km", -296, "gameoveroppositeduzu");

  // The total, counted up.
  GameObject& money = ui::node(s, card, "gameovermoney", {0.5f, 1}, {0, -372}, {580, 78});
  {
    auto& img = ui::panel(money, ui::fill(Color(kGold.r, kGold.g, kGold.b, 0.2f), 20));
    img.outline_width = 2;
    img.outline_color = Color(kGold.r, kGold.g, kGold.b, 0.7f);
    img.raycast_target = false;
    ui::stretched_label(s, money, "baslik", card_text(26).bold().align(TextAlign::left), {24, 0, 330, 0})
        .set_key("earnings");
    coin(s, money, {1, 0.5f}, {-40, 0}, 42);
    animator(money).add_state("gameovermoneyduzu", pop_in(0.4f));
    money.set_active(false);
  }
  Text& money_text = ui::stretched_label(s, money, "para", card_text(46).bold().colour(kGold).align(TextAlign::right),
                                         {220, 0, 74, 0});
  money_text.outline_width = 2;
  money_text.outline_color = Color(0.3f, 0.15f, 0, 0.8f);

  // Rival race: the two stake counters and the outcome.
  Text* rival_counters[2] = {nullptr, nullptr};
  GameObject* rival_rows[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    const float y = -180.0f - 82.0f * static_cast<float>(i);
    GameObject& row = ui::node(s, card, i == 0 ? "multiplayerarac1" : "multiplayerarac2", {0.5f, 1}, {0, y}, {580, 70});
    ui::panel(row, ui::fill(kRow, 18).no_touch());
    GameObject& dot = ui::node(s, row, "arac", {0, 0.5f}, {44, 0}, {34, 34});
    ui::panel(dot, ui::fill(i == 0 ? kGold : Color(0.9f, 0.2f, 0.25f, 1), 17).no_touch());
    ui::stretched_label(s, row, "baslik", card_text(26).bold().align(TextAlign::left), {82, 0, 300, 0})
        .set_key(i == 0 ? "you" : "rival");
    rival_counters[i] = &ui::stretched_label(s, row, "para", card_text(38).bold().colour(kGold).align(TextAlign::right),
                                             {260, 0, 74, 0});
    coin(s, row, {1, 0.5f}, {-40, 0}, 38);
    animator(row).add_state("multiplayeraracduzu", slide_in({i == 0 ? -180.0f : 180.0f, y}, {0, y}, 0.4f));
    row.set_active(false);
    rival_rows[i] = &row;
  }
  GameObject& outcome = ui::node(s, card, "sonuc", {0.5f, 1}, {0, -372}, {580, 70});
  Text& outcome_text = ui::stretched_label(s, outcome, "yazi", card_text(54).bold().colour(kGold));
  outcome_text.outline_width = 3;
  outcome_text.outline_color = Color(0, 0, 0, 0.6f);

  // The four-times offer, and the two ways out.
  GameObject& twice = card_button(s, card, "ikikatbutton", "watch_x4", "\xE2\x96\xB6", {0.5f, 0}, {0, 150}, {330, 62},
                                  Color(0.95f, 0.45f, 0.05f, 1), "velocitytest.ikikatkazan");
  {
    Clip pulse;
    pulse.loop = true;
    pulse.scale(
        "", {{0, Vec2(1, 1)}, {0.45f, Vec2(1.07f, 1.07f), Ease::in_out_quad}, {0.9f, Vec2(1, 1), Ease::in_out_quad}});
    auto& a = animator(twice);
    a.add_state("nabiz", std::move(pulse));
    a.play("nabiz");
    twice.set_active(false);
  }
  GameObject& to_menu = card_button(s, card, "gameovermainmenu", "main_menu", "\xE2\x8C\x82", {0.5f, 0}, {-150, 60},
                                    {270, 66}, Color(0.2f, 0.32f, 0.55f, 1), "velocitytest.mainmenu");
  animator(to_menu).add_state("gameovermainmenuduzu", pop_in());
  heading.menu_button = to_menu.get<RectTransform>();
  to_menu.set_active(false);
  GameObject& again = card_button(s, card, "gameoverrestart", "restart", "\xE2\x86\xBB", {0.5f, 0}, {150, 60},
                                  {270, 66}, Color(0.12f, 0.6f, 0.3f, 1), "velocitytest.restartbutton");
  animator(again).add_state("gameoverrestartduzu", pop_in());
  again.set_active(false);
  // The chequered flag on the restart button after a finish.
  GameObject& next = ui::node(s, again, "nexticon", {1, 1}, {-8, -4}, {40, 40});
  ui::panel(next, ui::fill(kGold, 20).no_touch());
  ui::stretched_label(s, next, "bayrak", card_text(24).bold().colour(Color(0.2f, 0.12f, 0, 1)))
      .set_text("\xE2\x9A\x91");

  results.set_active(false);

  // ---- crash overlay ----
  GameObject& crash = s.create("kazacanvas");
  crash.add<RectTransform>();
  crash.add<Canvas>().sort_order = 25;
  auto& crash_group = crash.add<CanvasGroup>();
  crash_group.blocks_raycasts = false;  // the results' buttons stay pressable through the glass
  crash_group.interactable = false;
  GameObject& glass = ui::stretched(s, crash, "kirikcam");
  GameObject& tint = ui::stretched(s, glass, "golge");
  {
    auto& img = ui::panel(tint, ui::fill(Color(0.35f, 0.02f, 0.02f, 0.18f)));
    img.raycast_target = false;
  }
  cracks(s, glass, {-395, 165});
  GameObject& flash = ui::stretched(s, glass, "flas");  // the glass animator flashes it
  ui::panel(flash, ui::fill(Color(1, 1, 1, 1)).no_touch());
  flash.add<CanvasGroup>().alpha = 0;
  {
    Clip in;
    in.active("", {{0, 1}});
    in.alpha("", {{0, 0}, {0.04f, 1}});
    in.scale("catlak", {{0, Vec2(0.15f, 0.15f)}, {0.18f, Vec2(1, 1), Ease::out_cubic}});
    in.alpha("flas", {{0, 0.85f}, {0.6f, 0, Ease::out_quad}});
    animator(glass).add_state("gameoverkirikcamduzu", std::move(in));
    glass.set_active(false);
  }
  crash.set_active(false);

  // ---- pause ----
  GameObject& pause = s.create("pausecanvas");
  pause.add<RectTransform>();
  pause.add<Canvas>().sort_order = 30;
  GameObject& pause_back = ui::stretched(s, pause, "arka");
  ui::panel(pause_back, ui::fill(Color(0.38f, 0.42f, 0.52f, 1)).blurred());
  GameObject& pause_card = ui::node(s, pause, "pausepanel", {0.5f, 0.5f}, {0, 0}, {440, 420});
  {
    auto& img = ui::panel(pause_card, ui::fill(kCard, 28));
    img.gradient = true;
    img.gradient_bottom = kCardBottom;
    img.outline_width = 2;
    img.outline_color = Color(1, 1, 1, 0.2f);
    img.shadow_size = 26;
    GameObject& t = ui::node(s, pause_card, "baslik", {0.5f, 1}, {0, -22}, {400, 60}, {0.5f, 1});
    ui::stretched_label(s, t, "yazi", card_text(44).bold()).set_key("paused");
    Clip in;
    in.scale("", {{0, Vec2(0.85f, 0.85f)}, {0.22f, Vec2(1, 1), Ease::out_back}});
    in.alpha("", {{0, 0}, {0.15f, 1}});
    animator(pause_card).add_state("pauseduzu", std::move(in));
  }
  card_button(s, pause_card, "pausecontinue", "resume", "\xE2\x96\xB6", {0.5f, 1}, {0, -140}, {340, 68},
              Color(0.12f, 0.6f, 0.3f, 1), "velocitytest.pausecontiune");
  GameObject& pause_restart =
      card_button(s, pause_card, "pauserestart", "restart", "\xE2\x86\xBB", {0.5f, 1}, {0, -224}, {340, 68},
                  Color(0.2f, 0.32f, 0.55f, 1), "velocitytest.pauserestart");
  card_button(s, pause_card, "pausemainmenu", "main_menu", "\xE2\x8C\x82", {0.5f, 1}, {0, -308}, {340, 68},
              Color(0.45f, 0.16f, 0.2f, 1), "velocitytest.pausemainmenu");
  auto& pause_panel = pause.add<PausePanel>();
  pause_panel.card = pause_card.get<Animator>();
  pause_panel.restart = &pause_restart;
  pause.set_active(false);

  if (v) {
    v->canvaslar[velocitytest::kCanvasResults] = &results;
    v->canvaslar[velocitytest::kCanvasCrash] = &crash;
    v->canvaslar[velocitytest::kCanvasPause] = &pause;
    v->gameovertexts = {distance.value, distance.money, nearmiss.value, nearmiss.money, highspeed.value,
                        highspeed.money, opposite.value, opposite.money, &score_text, &money_text, &outcome_text};
    v->ikikatbutton = &twice;
    v->nexticon = &next;
    v->multiaraba1text = rival_counters[0];
    v->multiaraba2text = rival_counters[1];
    auto& players = v->animasyonlar;
    using V = velocitytest;
    if (players.size() < V::kAnimCount) players.resize(V::kAnimCount, nullptr);
    players[V::kAnimResultScore] = score.get<Animator>();
    players[V::kAnimResultDistance] = distance.root->get<Animator>();
    players[V::kAnimResultNearMiss] = nearmiss.root->get<Animator>();
    players[V::kAnimResultHighSpeed] = highspeed.root->get<Animator>();
    players[V::kAnimResultOpposite] = opposite.root->get<Animator>();
    players[V::kAnimResultMainMenu] = to_menu.get<Animator>();
    players[V::kAnimResultRestart] = again.get<Animator>();
    players[V::kAnimResultMoney] = money.get<Animator>();
    players[V::kAnimResultBackdrop] = backdrop.get<Animator>();
    players[V::kAnimResultCard] = card.get<Animator>();
    players[V::kAnimCrackedGlass] = glass.get<Animator>();
    players[V::kAnimRivalPlayer] = rival_rows[0]->get<Animator>();
    players[V::kAnimRivalOpponent] = rival_rows[1]->get<Animator>();
  }

  // The finish line, unless the world part brought one of its own.
  if (!ctx.get("finishraceobject")) ctx.named["finishraceobject"] = &finish_line(s);

  ctx.named["gameovercanvas"] = &results;
  ctx.named["kazacanvas"] = &crash;
  ctx.named["pausecanvas"] = &pause;
  ctx.named["ikikatbutton"] = &twice;
}

}  // namespace nl::game

using nl::game::PausePanel;
using nl::game::ResultsHeading;
NL_REFLECT(ResultsHeading) {
  field("title", &ResultsHeading::title);
  field("record", &ResultsHeading::record);
  field("score_star", &ResultsHeading::score_star);
  field("menu_button", &ResultsHeading::menu_button);
}
NL_REFLECT(PausePanel) {
  field("card", &PausePanel::card);
  field("restart", &PausePanel::restart);
}
