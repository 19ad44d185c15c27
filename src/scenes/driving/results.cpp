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
#include <memory>
#include <vector>
#include <cmath>
#include <string>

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
#include "scenes/driving/driving_scene.h"

namespace nl::game {

// The results card's heading: how the run ended, and a record badge when it beat the best.
class ResultsHeading : public Component {
 public:
  Text* title = nullptr;
  GameObject* record = nullptr;
  GameObject* score_star = nullptr;  // a rival race shows no score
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

GameObject& stretched(Scene& s, const std::string& name, GameObject& parent) {
  GameObject& o = s.create(name, &parent.transform());
  o.add<RectTransform>().stretch();
  return o;
}

Image& panel(GameObject& o, Color c, float radius) {
  auto& img = o.add<Image>();
  img.color = c;
  img.corner_radius = radius;
  return img;
}

Text& label(Scene& s, GameObject& parent, const std::string& name, float size, bool bold, Color c, TextAlign align,
            Vec4 insets = Vec4(0)) {
  GameObject& o = s.create(name, &parent.transform());
  o.add<RectTransform>().stretch(insets.x, insets.y, insets.z, insets.w);
  auto& t = o.add<Text>();
  t.font_size = size;
  t.bold = bold;
  t.color = c;
  t.align = align;
  t.shadow_offset = Vec2(2, -2);
  t.shrink_to_fit = true;
  return t;
}

// A gold coin drawn from a circle and a "$".
void coin(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float size) {
  GameObject& c = ui_element(s, "coin", parent, anchor, {0.5f, 0.5f}, pos, {size, size});
  auto& img = panel(c, kGold, size * 0.5f);
  img.gradient = true;
  img.gradient_bottom = Color(0.85f, 0.5f, 0.05f, 1);
  img.outline_width = 2;
  img.outline_color = Color(1, 0.92f, 0.6f, 1);
  img.raycast_target = false;
  Text& t = label(s, c, "dolar", size * 0.62f, true, Color(0.45f, 0.25f, 0, 1), TextAlign::center);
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

Row stat_row(Scene& s, GameObject& card, const std::string& name, const char* caption_key, const char* unit,
             float y, const char* in_state) {
  const Vec2 at{0, y};
  GameObject& row = ui_element(s, name, card, {0.5f, 1}, {0.5f, 0.5f}, at, {580, 54});
  panel(row, kRow, 14).raycast_target = false;
  Text& caption = label(s, row, "baslik", 22, false, kMuted, TextAlign::left, {22, 0, 320, 0});
  caption.set_key(caption_key);
  Text& value = label(s, row, "deger", 28, true, kWhite, TextAlign::right, {200, 0, 300, 0});
  label(s, row, "birim", 18, false, kMuted, TextAlign::left, {286, 0, 250, 0}).set_text(unit);
  Text& money = label(s, row, "para", 28, true, kGold, TextAlign::right, {330, 0, 58, 0});
  label(s, row, "arti", 24, true, kGold, TextAlign::left, {330, 0, 200, 0}).set_text("+");
  coin(s, row, {1, 0.5f}, {-32, 0}, 30);
  animator(row).add_state(in_state, slide_in({160, y}, at, 0.35f));
  row.set_active(false);
  return {&row, &value, &money};
}

GameObject& card_button(Scene& s, GameObject& parent, const std::string& name, const char* caption_key,
                        const char* icon, Vec2 anchor, Vec2 pos, Vec2 size, Color fill, const std::string& op) {
  GameObject& b = ui_element(s, name, parent, anchor, {0.5f, 0.5f}, pos, size);
  auto& img = panel(b, fill, size.y * 0.3f);
  img.gradient = true;
  img.gradient_bottom = Color(fill.r * 0.6f, fill.g * 0.6f, fill.b * 0.6f, fill.a);
  img.outline_width = 2;
  img.outline_color = Color(1, 1, 1, 0.3f);
  img.shadow_size = 10;
  auto& button = b.add<Button>();
  button.pressed_scale = 0.93f;
  button.bind(op);
  Text& t = label(s, b, "yazi", size.y * 0.36f, true, kWhite, TextAlign::center, {size.y * 0.75f, 0, 12, 0});
  t.set_key(caption_key);
  GameObject& ic = ui_element(s, "ikon", b, {0, 0.5f}, {0.5f, 0.5f}, {size.y * 0.5f, 0}, {size.y * 0.7f, size.y * 0.7f});
  label(s, ic, "isaret", size.y * 0.42f, true, kWhite, TextAlign::center).set_text(icon);
  return b;
}

// The cracked windscreen: jagged cracks running out of the point of impact, joined by the
// rings of a spider web. Made of thin bars so it scales to any window; fixed numbers, so
// every crash cracks the same way.
void cracks(Scene& s, GameObject& glass, Vec2 impact) {
  GameObject& web = ui_element(s, "catlak", glass, {0.5f, 0.5f}, {0.5f, 0.5f}, impact, {2, 2});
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
    GameObject& o = ui_element(s, "c" + std::to_string(n++), web, {0.5f, 0.5f}, {0, 0.5f}, a, {len, thick});
    o.get<RectTransform>()->rotation = glm::degrees(std::atan2(d.y, d.x));
    auto& img = panel(o, Color(0.92f, 0.96f, 1.0f, alpha), thick * 0.5f);
    img.raycast_target = false;
    img.shadow_size = 3;
    img.shadow_offset = Vec2(1, -1);
    img.shadow_color = Color(0, 0, 0, 0.35f);
  };
  for (int i = 0; i < kCracks; ++i) {
    // Some cracks stop short, so the web is uneven like real glass.
    const size_t reach = (i % 4 == 1) ? 5 : (i % 3 == 2 ? 6 : kRings.size() - 1);
    for (size_t k = 0; k < reach; ++k)
      bar(pts[static_cast<size_t>(i)][k], pts[static_cast<size_t>(i)][k + 1], k < 2 ? 4.0f : 2.6f, k < 3 ? 0.85f : 0.6f);
  }
  for (size_t k = 1; k <= 4; ++k) {
    for (int i = 0; i < kCracks; ++i) {
      if ((i * 7 + static_cast<int>(k) * 3) % 5 == 0) continue;
      const int j = (i + 1) % kCracks;
      bar(pts[static_cast<size_t>(i)][k], pts[static_cast<size_t>(j)][k], 2.0f, 0.55f);
    }
  }
  // The white star where the stone, or the car, met the glass.
  GameObject& star = ui_element(s, "darbe", web, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
  auto& core = panel(star, Color(1, 1, 1, 0.8f), 20);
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
      box({0.9f, 0.9f, 0.04f}, {-7.65f + 0.9f * static_cast<float>(col), -0.6f - 0.9f * static_cast<float>(row), -0.27f},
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

  GameObject& backdrop = stretched(s, "gameoverbackground", results);
  auto& blur = panel(backdrop, Color(0.42f, 0.46f, 0.56f, 1), 0);
  blur.blurred_backdrop = true;
  {
    Clip in;
    in.active("", {{0, 1}});
    in.alpha("", {{0, 0}, {0.45f, 1}});
    animator(backdrop).add_state("gameoverbackgroundduzu", std::move(in));
  }

  // Low enough that the advert banner across the top never covers the heading or its badge.
  GameObject& card = ui_element(s, "gameoverpanel", results, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, kCardY}, {640, 610});
  {
    auto& img = panel(card, kCard, 30);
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
  GameObject& head = ui_element(s, "baslik", card, {0.5f, 1}, {0.5f, 1}, {0, -18}, {600, 58});
  Text& title = label(s, head, "yazi", 42, true, kGold, TextAlign::center);
  title.outline_width = 2;
  title.outline_color = Color(0, 0, 0, 0.6f);
  GameObject& record = ui_element(s, "rekor", card, {1, 1}, {0.5f, 0.5f}, {-70, -12}, {128, 36});
  panel(record, Color(0.85f, 0.12f, 0.2f, 1), 18).raycast_target = false;
  record.get<RectTransform>()->rotation = -12;
  label(s, record, "yazi", 17, true, kWhite, TextAlign::center, {6, 0, 6, 0}).set_key("new_record");
  record.set_active(false);
  auto& heading = card.add<ResultsHeading>();
  heading.title = &title;
  heading.record = &record;
  GameObject& rule = ui_element(s, "cizgi", card, {0.5f, 1}, {0.5f, 0.5f}, {0, -84}, {560, 2});
  panel(rule, Color(1, 1, 1, 0.15f), 1).raycast_target = false;

  // Score: the banked combo points.
  GameObject& score = ui_element(s, "gameoverscore", card, {0.5f, 1}, {0.5f, 0.5f}, {0, -114}, {580, 44});
  Text& star = label(s, score, "yildiz", 30, true, kGold, TextAlign::left, {200, 0, 0, 0});
  star.set_text("\xE2\x98\x85");
  heading.score_star = &star.game_object();
  Text& score_text = label(s, score, "skor", 32, true, kWhite, TextAlign::left, {240, 0, 100, 0});
  animator(score).add_state("gameoverscoreduzu", pop_in(0.3f));
  score.set_active(false);

  Row distance = stat_row(s, card, "gameoverdistance", "distance", "km", -172, "gameoverdistanceduzu");
  Row nearmiss = stat_row(s, card, "gameovernearmiss", "near_misses", "\xC3\x97", -234, "gameovernearmissduzu");
  Row highspeed = stat_row(s, card, "gameoveroverspeed", "high_speed", "s", -296, "gameoveroverspeedduzu");
  // The opposite-lane row never shows: nothing in a run measures it.
  Row opposite = stat_row(s, card, "gameoveropposite", "distance", "km", -296, "gameoveroppositeduzu");

  // The total, counted up.
  GameObject& money = ui_element(s, "gameovermoney", card, {0.5f, 1}, {0.5f, 0.5f}, {0, -372}, {580, 78});
  {
    auto& img = panel(money, Color(kGold.r, kGold.g, kGold.b, 0.2f), 20);
    img.outline_width = 2;
    img.outline_color = Color(kGold.r, kGold.g, kGold.b, 0.7f);
    img.raycast_target = false;
    label(s, money, "baslik", 26, true, kWhite, TextAlign::left, {24, 0, 330, 0}).set_key("earnings");
    coin(s, money, {1, 0.5f}, {-40, 0}, 42);
    animator(money).add_state("gameovermoneyduzu", pop_in(0.4f));
    money.set_active(false);
  }
  Text& money_text = label(s, money, "para", 46, true, kGold, TextAlign::right, {220, 0, 74, 0});
  money_text.outline_width = 2;
  money_text.outline_color = Color(0.3f, 0.15f, 0, 0.8f);

  // Rival race: the two stake counters and the outcome.
  Text* rival_counters[2] = {nullptr, nullptr};
  GameObject* rival_rows[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    const float y = -180.0f - 82.0f * static_cast<float>(i);
    GameObject& row = ui_element(s, i == 0 ? "multiplayerarac1" : "multiplayerarac2", card, {0.5f, 1}, {0.5f, 0.5f},
                              {0, y}, {580, 70});
    panel(row, kRow, 18).raycast_target = false;
    GameObject& dot = ui_element(s, "arac", row, {0, 0.5f}, {0.5f, 0.5f}, {44, 0}, {34, 34});
    panel(dot, i == 0 ? kGold : Color(0.9f, 0.2f, 0.25f, 1), 17).raycast_target = false;
    label(s, row, "baslik", 26, true, kWhite, TextAlign::left, {82, 0, 300, 0}).set_key(i == 0 ? "you" : "rival");
    rival_counters[i] = &label(s, row, "para", 38, true, kGold, TextAlign::right, {260, 0, 74, 0});
    coin(s, row, {1, 0.5f}, {-40, 0}, 38);
    animator(row).add_state("multiplayeraracduzu", slide_in({i == 0 ? -180.0f : 180.0f, y}, {0, y}, 0.4f));
    row.set_active(false);
    rival_rows[i] = &row;
  }
  GameObject& outcome = ui_element(s, "sonuc", card, {0.5f, 1}, {0.5f, 0.5f}, {0, -372}, {580, 70});
  Text& outcome_text = label(s, outcome, "yazi", 54, true, kGold, TextAlign::center);
  outcome_text.outline_width = 3;
  outcome_text.outline_color = Color(0, 0, 0, 0.6f);

  // The four-times offer, and the two ways out.
  GameObject& twice = card_button(s, card, "ikikatbutton", "watch_x4", "\xE2\x96\xB6", {0.5f, 0}, {0, 150},
                                  {330, 62}, Color(0.95f, 0.45f, 0.05f, 1), "velocitytest.ikikatkazan");
  {
    Clip pulse;
    pulse.loop = true;
    pulse.scale("", {{0, Vec2(1, 1)}, {0.45f, Vec2(1.07f, 1.07f), Ease::in_out_quad}, {0.9f, Vec2(1, 1), Ease::in_out_quad}});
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
  GameObject& next = ui_element(s, "nexticon", again, {1, 1}, {0.5f, 0.5f}, {-8, -4}, {40, 40});
  panel(next, kGold, 20).raycast_target = false;
  label(s, next, "bayrak", 24, true, Color(0.2f, 0.12f, 0, 1), TextAlign::center).set_text("\xE2\x9A\x91");

  results.set_active(false);

  // ---- crash overlay ----
  GameObject& crash = s.create("kazacanvas");
  crash.add<RectTransform>();
  crash.add<Canvas>().sort_order = 25;
  auto& crash_group = crash.add<CanvasGroup>();
  crash_group.blocks_raycasts = false;  // the results' buttons stay pressable through the glass
  crash_group.interactable = false;
  GameObject& glass = stretched(s, "kirikcam", crash);
  GameObject& tint = stretched(s, "golge", glass);
  {
    auto& img = panel(tint, Color(0.35f, 0.02f, 0.02f, 0.18f), 0);
    img.raycast_target = false;
  }
  cracks(s, glass, {-395, 165});
  GameObject& flash = stretched(s, "flas", glass);  // the glass animator flashes it
  panel(flash, Color(1, 1, 1, 1), 0).raycast_target = false;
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
  GameObject& pause_back = stretched(s, "arka", pause);
  panel(pause_back, Color(0.38f, 0.42f, 0.52f, 1), 0).blurred_backdrop = true;
  GameObject& pause_card = ui_element(s, "pausepanel", pause, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {440, 420});
  {
    auto& img = panel(pause_card, kCard, 28);
    img.gradient = true;
    img.gradient_bottom = kCardBottom;
    img.outline_width = 2;
    img.outline_color = Color(1, 1, 1, 0.2f);
    img.shadow_size = 26;
    GameObject& t = ui_element(s, "baslik", pause_card, {0.5f, 1}, {0.5f, 1}, {0, -22}, {400, 60});
    label(s, t, "yazi", 44, true, kWhite, TextAlign::center).set_key("paused");
    Clip in;
    in.scale("", {{0, Vec2(0.85f, 0.85f)}, {0.22f, Vec2(1, 1), Ease::out_back}});
    in.alpha("", {{0, 0}, {0.15f, 1}});
    animator(pause_card).add_state("pauseduzu", std::move(in));
  }
  card_button(s, pause_card, "pausecontinue", "resume", "\xE2\x96\xB6", {0.5f, 1}, {0, -140}, {340, 68},
              Color(0.12f, 0.6f, 0.3f, 1), "velocitytest.pausecontiune");
  GameObject& pause_restart = card_button(s, pause_card, "pauserestart", "restart", "\xE2\x86\xBB", {0.5f, 1},
                                          {0, -224}, {340, 68}, Color(0.2f, 0.32f, 0.55f, 1), "velocitytest.pauserestart");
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
