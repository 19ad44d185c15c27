// UI cost per frame: a menu-sized canvas of 300 widgets with 20 animators playing, laid
// out, animated and drawn into the draw list (headless: no GPU time is counted).
//
//   bench_ui                                  the benchmarks
//   bench_ui --sample-screen out.png [frames] renders the sample screen in a window and
//                                             saves a screenshot after that many frames
#include "../tests/support/counting_new.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/i18n/localization.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

using namespace nl;

// Counts heap allocations, to show the steady-state frame makes none.

namespace {

// Each colour here comes with a darker Low partner: the pair goes to panel() or big_button() as
// the top and bottom of a vertical gradient.
constexpr Color kPanel{0.13f, 0.15f, 0.21f, 0.96f};
constexpr Color kPanelLow{0.08f, 0.09f, 0.13f, 0.96f};
constexpr Color kAccent{1.0f, 0.62f, 0.12f, 1};
constexpr Color kAccentLow{0.93f, 0.36f, 0.05f, 1};
constexpr Color kBlue{0.22f, 0.56f, 0.98f, 1};
constexpr Color kBlueLow{0.12f, 0.33f, 0.78f, 1};

// Pos is measured from the anchor point, with y pointing up. An anchor of {0.5, 1} with pos {0,
// -44} therefore puts the pivot 44 units below the middle of the parent's top edge.
GameObject& rect(Scene& s, GameObject& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
  GameObject& g = s.create(name, &parent.transform());
  g.add<RectTransform>().place(anchor, pivot, pos, size);
  return g;
}

// The pivot is fixed at the centre, so pos names the panel's middle. The gradient is switched on
// for all panels; a flat one is made by passing the same colour twice, as the benchmark's bars do.
Image& panel(Scene& s, GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Color top, Color bottom,
             float radius) {
  GameObject& g = rect(s, parent, name, anchor, {0.5f, 0.5f}, pos, size);
  Image& img = g.add<Image>();
  img.color = top;
  img.gradient = true;
  img.gradient_bottom = bottom;
  img.corner_radius = radius;
  return img;
}

// Returns the Text so that callers can adjust what has no parameter here, such as its colour or
// outline.
Text& label(Scene& s, GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& text,
            float font, bool bold, TextAlign align = TextAlign::center) {
  GameObject& g = rect(s, parent, name, anchor, {0.5f, 0.5f}, pos, size);
  Text& t = g.add<Text>();
  t.set_text(text);
  t.font_size = font;
  t.bold = bold;
  t.align = align;
  t.shadow_offset = {0, -2};
  t.shrink_to_fit = true;
  return t;
}

Button& big_button(Scene& s, GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& text, Color top, Color bottom) {
  // Radius and font follow the height, so buttons of different sizes keep their look: a 60 unit
  // high button gets a radius of 18 and a 25.2 unit font.
  Image& img = panel(s, parent, name, anchor, pos, size, top, bottom, size.y * 0.3f);
  img.shadow_size = 14;
  img.shadow_offset = {0, -6};
  img.outline_width = 2;
  img.outline_color = {1, 1, 1, 0.25f};
  // The label is a centred child, smaller than the button by 12 units on the left and right and 4
  // at the top and bottom.
  Text& t = label(s, img.game_object(), "label", {0.5f, 0.5f}, {0, 0}, size - Vec2{24, 8}, text, size.y * 0.42f, true);
  t.outline_width = 1.5f;
  t.outline_color = {0, 0, 0, 0.35f};
  // The Button shares the Image's game object, which lets build_sample() add an Animator there and
  // scale the picture and label together.
  return img.game_object().add<Button>();
}

// The track is the slider's own object, and the fill and handle are its children. The corner radii
// are half the heights, 7 of 14 and 17 of 34, which gives the track round ends and makes the
// handle a circle.
Slider& slider(Scene& s, GameObject& parent, const char* name, Vec2 pos, float width, float value) {
  Image& track =
      panel(s, parent, name, {0.5f, 0.5f}, pos, {width, 14}, {0.05f, 0.06f, 0.09f, 1}, {0.18f, 0.2f, 0.26f, 1}, 7);
  Slider& sl = track.game_object().add<Slider>();
  GameObject& fill = s.create("fill", &track.game_object().transform());
  fill.add<RectTransform>().stretch();
  Image& f = fill.add<Image>();
  f.color = kAccent;
  f.gradient = true;
  f.gradient_bottom = kAccentLow;
  f.corner_radius = 7;
  f.raycast_target = false;
  GameObject& knob = rect(s, track.game_object(), "handle", {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {34, 34});
  Image& k = knob.add<Image>();
  k.corner_radius = 17;
  k.gradient = true;
  k.gradient_bottom = {0.85f, 0.86f, 0.9f, 1};
  k.shadow_size = 8;
  k.shadow_offset = {0, -3};
  // Both parts are connected before set_value(), so the slider already knows them when its first
  // value arrives.
  sl.fill = fill.get<RectTransform>();
  sl.handle = knob.get<RectTransform>();
  sl.set_value(value, false);
  return sl;
}

Toggle& toggle(Scene& s, GameObject& parent, const char* name, Vec2 pos, bool on) {
  GameObject& g = rect(s, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {86, 42});
  Toggle& t = g.add<Toggle>();
  g.add<ToggleGraphic>();
  t.set_on(on, false);
  return t;
}

// The sample screen: a settings panel and a language card slide in, the play buttons pop up.
void build_sample(Scene& s) {
  GameObject& root = s.create("samplecanvas");
  root.add<RectTransform>();
  root.add<Canvas>();

  GameObject& sky = s.create("background", &root.transform());
  sky.add<RectTransform>().stretch();
  Image& bg = sky.add<Image>();
  bg.color = {0.10f, 0.22f, 0.42f, 1};
  bg.gradient = true;
  bg.gradient_bottom = {0.02f, 0.03f, 0.08f, 1};
  // Decoration only, so it is kept out of raycasts; the glow, road and dashes below are treated
  // the same way.
  bg.raycast_target = false;
  // A horizon glow and a road stripe, so the panels have something to sit over.
  Image& glow = panel(s, sky, "glow", {0.5f, 0.5f}, {0, -60}, {1400, 160}, {1.0f, 0.55f, 0.25f, 0.0f},
                      {1.0f, 0.45f, 0.2f, 0.35f}, 0);
  glow.raycast_target = false;
  Image& road =
      panel(s, sky, "road", {0.5f, 0}, {0, 110}, {1400, 220}, {0.12f, 0.12f, 0.15f, 1}, {0.05f, 0.05f, 0.07f, 1}, 0);
  road.raycast_target = false;
  // The dashes start at x = -560 and repeat every 230 units up to 590. Each is 120 long, which
  // leaves gaps of 110.
  for (int i = 0; i < 6; ++i) {
    Image& dash = panel(s, road.game_object(), "dash", {0.5f, 0.5f}, {-560.0f + 230 * i, 0}, {120, 10},
                        {1, 1, 1, 0.85f}, {0.85f, 0.85f, 0.85f, 0.85f}, 3);
    dash.raycast_target = false;
  }

  // Top bar: title and coins.
  Image& bar = panel(s, root, "topbar", {0.5f, 1}, {0, -44}, {1240, 64}, kPanel, kPanelLow, 18);
  bar.shadow_size = 16;
  // Spans the window at any aspect, 20 units in from each side.
  bar.game_object().get<RectTransform>()->anchor_min = {0, 1};
  bar.game_object().get<RectTransform>()->anchor_max = {1, 1};
  // With the anchors split across the width, x is added to the parent's width: a 1280 unit parent
  // gives 1240, the width first passed to panel(). Both anchors have y = 1, so the height is still
  // a plain 64.
  bar.game_object().get<RectTransform>()->size_delta = {-40, 64};
  label(s, bar.game_object(), "title", {0, 0.5f}, {170, 0}, {300, 50}, "NITROLANE", 36, true, TextAlign::left).color =
      kAccent;
  Image& coin = panel(s, bar.game_object(), "coin", {1, 0.5f}, {-250, 0}, {34, 34}, {1, 0.86f, 0.3f, 1},
                      {0.95f, 0.62f, 0.1f, 1}, 17);
  coin.outline_width = 2;
  coin.outline_color = {0.6f, 0.35f, 0.0f, 0.8f};
  label(s, bar.game_object(), "money", {1, 0.5f}, {-130, 0}, {190, 50}, "128 450", 30, true, TextAlign::left);

  // Settings panel sliding in from the left.
  Image& settings = panel(s, root, "panel2setting", {0, 0.5f}, {310, 10}, {540, 470}, kPanel, kPanelLow, 26);
  settings.shadow_size = 24;
  settings.shadow_offset = {0, -10};
  settings.outline_width = 1.5f;
  settings.outline_color = {1, 1, 1, 0.08f};
  GameObject& sp = settings.game_object();
  // Texts are looked up as the labels are built, so the language has to be chosen before the first
  // lookup.
  Localization::set_language("en");
  label(s, sp, "heading", {0.5f, 1}, {0, -44}, {480, 50}, Localization::text("settings"), 34, true);
  const char* rows[] = {"music", "sound"};
  for (int i = 0; i < 2; ++i) {
    label(s, sp, rows[i], {0.5f, 1}, {-150, -120.0f - 80 * i}, {160, 40}, Localization::text(rows[i]), 26, false,
          TextAlign::left);
    // Labels hang from the panel's top edge while sliders and toggles are placed from its centre,
    // 235 units lower. The first label, at -120, is thus 115 above the centre and its slider sits
    // at 110. Moving a row or changing the panel's height means adjusting both numbers.
    slider(s, sp, "slider", {60, 110.0f - 80 * i}, 250, i == 0 ? 0.7f : 0.45f);
  }
  label(s, sp, "graphics", {0.5f, 1}, {-150, -280}, {160, 40}, Localization::text("graphics"), 26, false,
        TextAlign::left);
  toggle(s, sp, "quality", {140, -45}, true);
  label(s, sp, "controls", {0.5f, 1}, {-150, -350}, {160, 40}, Localization::text("controls"), 26, false,
        TextAlign::left);
  toggle(s, sp, "tilt", {140, -115}, false);
  big_button(s, sp, "close", {0.5f, 0}, {0, 52}, {220, 60}, Localization::text("close"), kBlue, kBlueLow);

  Animator& sa = sp.add<Animator>();
  Clip in;
  // The slide starts with the 540 wide panel centred at x = -320, so its right edge is 50 units
  // outside the left side. The last key must repeat the position given to panel() above, or the
  // panel will come to rest somewhere else.
  in.position("", {{0, Vec2{-320, 10}}, {0.55f, Vec2{310, 10}, Ease::out_back}});
  in.alpha("", {{0, 0}, {0.3f, 1}});
  sa.add_state("panel2settingsduzu", std::move(in));
  sa.play("panel2settingsduzu");

  // Language card from the right: the same label in three languages.
  Image& card = panel(s, root, "languages", {1, 0.5f}, {-280, 60}, {460, 330}, kPanel, kPanelLow, 26);
  card.shadow_size = 24;
  card.shadow_offset = {0, -10};
  GameObject& cp = card.game_object();
  const char* codes[] = {"en", "tr", "ru"};
  const char* names[] = {"English", "Türkçe", "Русский"};
  // codes and names are read with the same index and must stay in step. Rows are 80 high and 95
  // apart, so the first begins 30 units below the card's top and the third ends 30 above its
  // bottom.
  for (int i = 0; i < 3; ++i) {
    // Switched on each pass so that the lookup for this row returns its own language.
    Localization::set_language(codes[i]);
    Image& row =
        panel(s, cp, "row", {0.5f, 1}, {0, -70.0f - 95 * i}, {410, 80}, {1, 1, 1, 0.07f}, {1, 1, 1, 0.03f}, 16);
    label(s, row.game_object(), "lang", {0, 0.5f}, {80, 14}, {140, 30}, names[i], 20, false, TextAlign::left).color = {
        0.7f, 0.75f, 0.85f, 1};
    // Centred at 205 with a width of 390, this text starts 10 units from the row's left edge, in
    // line with the language name above it (80 minus half of 140).
    label(s, row.game_object(), "loading", {0, 0.5f}, {205, -12}, {390, 40}, Localization::text("waitingplayer"), 26,
          true, TextAlign::left);
  }
  // The button labels below are looked up after this card, so English has to be restored first.
  Localization::set_language("en");
  Animator& ca = cp.add<Animator>();
  Clip cin;
  // Two equal keys hold the card off the right side until 0.15, which makes it start after the
  // settings panel. The alpha track waits for the same moment.
  cin.position("", {{0, Vec2{400, 60}}, {0.15f, Vec2{400, 60}}, {0.7f, Vec2{-280, 60}, Ease::out_cubic}});
  cin.alpha("", {{0, 0}, {0.15f, 0}, {0.5f, 1}});
  ca.add_state("languageduzu", std::move(cin));
  ca.play("languageduzu");

  // Play and garage buttons pop up at the bottom.
  Button& play =
      big_button(s, root, "nextbutton", {1, 0}, {-190, 70}, {300, 92}, Localization::text("play"), kAccent, kAccentLow);
  Button& garage = big_button(s, root, "garagebutton", {1, 0}, {-190, 180}, {300, 72}, Localization::text("garage"),
                              kBlue, kBlueLow);
  for (Button* b : {&play, &garage}) {
    Animator& a = b->game_object().add<Animator>();
    Clip pop;
    // The scale stays at zero until 0.35, then out_back carries it slightly past full size before
    // it settles at 0.8. This is the last clip on the screen to finish.
    pop.scale("", {{0, Vec2{0, 0}}, {0.35f, Vec2{0, 0}}, {0.8f, Vec2{1, 1}, Ease::out_back}});
    a.add_state("nextbuttonduzu", std::move(pop));
    a.play("nextbuttonduzu");
  }
}

// Returns 0 when the screenshot was saved, 1 when it was not and 2 when there is no usable
// renderer. The translations are loaded before the scene, because build_sample() looks its texts
// up while building.
int sample_screen(const char* path, int frames) {
  Engine engine;
  Localization::load(NL_SOURCE_DIR "/assets/i18n");
  auto& ui = engine.add_subsystem(std::make_unique<UiSystem>());
  ui.set_read_input(false);
  RenderSystem::Options o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  // NL_SAMPLE_SIZE=2400x1080 renders offscreen at another size (phones, tablets).
  if (const char* size = std::getenv("NL_SAMPLE_SIZE")) {
    if (std::sscanf(size, "%dx%d", &o.width, &o.height) == 2) o.offscreen = true;
  }
  auto& render = engine.add_subsystem(std::make_unique<RenderSystem>(o));
  if (!render.ok() || !render.has_gl()) {
    std::fprintf(stderr, "no window (%s); trying offscreen\n", render.error().c_str());
    return 2;
  }
  // The size comes from the renderer and is passed on before the scene is built and the first
  // frame runs.
  ui.set_window_size(render.width(), render.height());
  engine.scenes().register_builder(1, build_sample);
  engine.scenes().load_scene_now(1);
  for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60);
  bool ok = false;
  // The result arrives through a callback, so three more frames run before ok is read. If no
  // callback has come by then, ok is still false and the run counts as failed.
  Screenshot::save_png(path, [&](bool r) { ok = r; });
  for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
  std::printf("%s %s\n", ok ? "saved" : "failed", path);
  return ok ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// A busy menu: 30 cards of 10 widgets (card, icon, three labels, a button and its label, a
// progress bar and its fill, a badge),
// 20 of them sliding on looping animators.
void build_bench(Scene& s) {
  GameObject& root = s.create("benchcanvas");
  root.add<RectTransform>();
  root.add<Canvas>();
  for (int i = 0; i < 30; ++i) {
    // Ten columns by three rows, with 10 unit gaps between the 115 by 160 cards. Card 23 is column
    // 3, row 2, at x = -185, y = -90.
    const Vec2 pos{-560.0f + 125 * (i % 10), 250.0f - 170 * (i / 10)};
    Image& card = panel(s, root, "card", {0.5f, 0.5f}, pos, {115, 160}, kPanel, kPanelLow, 14);
    card.shadow_size = 10;
    GameObject& c = card.game_object();
    panel(s, c, "icon", {0.5f, 1}, {0, -40}, {60, 60}, kAccent, kAccentLow, 30);
    label(s, c, "name", {0.5f, 1}, {0, -85}, {105, 24}, "Şehir " + std::to_string(i + 1), 18, true);
    label(s, c, "info", {0.5f, 1}, {0, -108}, {105, 20}, "12 km · 90 s", 14, false);
    Button& b = big_button(s, c, "go", {0.5f, 0}, {0, 22}, {90, 30}, "Oyna", kBlue, kBlueLow);  // image + text
    (void)b;
    Image& bar = panel(s, c, "bar", {0.5f, 0}, {0, 48}, {95, 6}, {0, 0, 0, 0.4f}, {0, 0, 0, 0.4f}, 3);
    // Centred 25 units from the bar's left edge and 50 wide, the fill covers the first 50 of the
    // bar's 95 units.
    panel(s, bar.game_object(), "fill", {0, 0.5f}, {25, 0}, {50, 6}, kAccent, kAccent, 3);
    panel(s, c, "badge", {1, 1}, {-14, -14}, {22, 22}, {1, 0.2f, 0.2f, 1}, {0.8f, 0.1f, 0.1f, 1}, 11);
    label(s, c, "price", {0.5f, 0}, {0, 62}, {105, 16}, "25 000", 13, true);
    // The first two rows move and the third stays still, so a frame mixes animated and static
    // cards.
    if (i < 20) {
      Animator& a = c.add<Animator>();
      Clip clip;
      // Each track ends on the value it began with, so the loop restarts without a jump.
      clip.loop = true;
      // The keys hold full positions, not offsets, so each card needs its own clip built around
      // its pos.
      clip.position("", {{0, pos}, {0.5f, pos + Vec2{0, 12}, Ease::in_out_quad}, {1.0f, pos, Ease::in_out_quad}});
      clip.scale("icon", {{0, Vec2{1, 1}}, {0.5f, Vec2{1.1f, 1.1f}, Ease::out_quad}, {1.0f, Vec2{1, 1}}});
      clip.alpha("", {{0, 1}, {0.5f, 0.85f}, {1.0f, 1}});
      a.add_state("idle", std::move(clip));
      a.play("idle");
    }
  }
}

// Each benchmark builds its own world before its timed loop, so loading and warming up are not
// measured.
struct BenchWorld {
  Engine engine;
  UiSystem* ui = nullptr;
  BenchWorld() {
    ui = &engine.add_subsystem(std::make_unique<UiSystem>());
    ui->set_read_input(false);
    // There is no renderer here to supply a size, so a fixed one is set before the scene loads.
    ui->set_window_size(1920, 1080);
    engine.scenes().register_builder(1, build_bench);
    engine.scenes().load_scene_now(1);
    // 120 frames are two seconds, two full turns of the one second clips, so every animated pose
    // has been drawn before timing starts.
    for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);  // warm: glyphs cached, buffers grown
  }
};

// The UI's share of a frame: animation, layout and the draw list.
void BM_UiFrame(benchmark::State& state) {
  BenchWorld w;
  // Read after the world is built, so that the warm-up's allocations stay out of the count.
  const long before = nl::alloc_probe::count.load();
  long frames = 0;
  for (auto _ : state) {
    // The UI is driven directly, without engine.frame(), to leave the rest of the engine out of
    // the time.
    w.ui->animate(1.0f / 60, 1.0f / 60);
    w.ui->render();
    benchmark::DoNotOptimize(w.ui->draw_list().vertices.data());
    ++frames;
  }
  // The lower limit of one frame keeps the division valid if the loop never ran.
  state.counters["allocs_per_frame"] =
      static_cast<double>(nl::alloc_probe::count.load() - before) / static_cast<double>(std::max(frames, 1L));
  // This and the two counters below describe the state after the last frame; they are not
  // averages.
  state.counters["elements"] = static_cast<double>(w.ui->element_count());
  state.counters["vertices"] = static_cast<double>(w.ui->draw_list().vertices.size());
  state.counters["commands"] = static_cast<double>(w.ui->draw_list().commands.size());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the UI in it (scene steps, timers, UI events, animation, draw).
void BM_EngineFrameWithUi(benchmark::State& state) {
  BenchWorld w;
  const long before = nl::alloc_probe::count.load();
  long frames = 0;
  for (auto _ : state) {
    w.engine.frame(1.0f / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(nl::alloc_probe::count.load() - before) / static_cast<double>(std::max(frames, 1L));
}
BENCHMARK(BM_EngineFrameWithUi)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutOnly(benchmark::State& state) {
  BenchWorld w;
  // Nothing advances the animators between calls, so each pass lays out the same poses.
  for (auto _ : state) w.ui->layout();
}
BENCHMARK(BM_UiLayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_UiPick(benchmark::State& state) {
  BenchWorld w;
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.ui->pick({x, 540}));
    // The point sweeps along the middle of the 1080 high window: 0, 37, 74 and so on to 1924, then
    // back to 0. These 53 places hit both cards and gaps, so the time is not that of a single
    // lucky spot.
    x = x > 1900 ? 0 : x + 37;
  }
}
BENCHMARK(BM_UiPick)->Unit(benchmark::kMicrosecond);

}  // namespace

// The sample option is looked for before the benchmark library sees the arguments. It needs a path
// after it; without one it falls through and is reported as unrecognized, with exit code 1. The
// default of 70 frames outlasts the sample's longest clip, which ends at 0.8 s or 48 frames, so
// the picture shows the screen at rest.
int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--sample-screen") == 0)
      return sample_screen(argv[i + 1], i + 2 < argc ? std::atoi(argv[i + 2]) : 70);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
