/*
 * Builds pieces of the night-road picture as trees of UI objects. Each builder that takes a parent
 * hangs one root under it, fills that root back to front and returns it, so the caller can place
 * or animate the piece as a unit. No frame-by-frame work happens here: movement comes from the
 * ScreenBob, ScreenSpin and ScreenScroll components attached along the way, which only receive
 * their speeds and spans. The random-looking layouts come from a local generator with fixed seeds,
 * so the same arguments give the same picture on every run.
 */
#include "scenes/loading/screen_ui.h"

#include <cstdint>

#include "flow/screen_fx.h"
#include "platform/i18n/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"

namespace nl::game::screen {

namespace {
// The streak layout is fixed art, so it uses its own little generator rather than the
// game's seeded one.
struct Lcg {
  std::uint32_t state;
  // Returns a value from 0 up to, but not including, 1. The multiply and add wrap modulo 2^32,
  // which is defined for unsigned integers. The low 8 bits are dropped because they repeat quickly
  // in this kind of generator. The 24 bits left fit a float exactly, so the largest result is
  // 16777215/16777216 and never rounds up to 1.
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};
}  // namespace

void ensure_texts_loaded() {
  if (!Localization::loaded()) Localization::load_shipped();
}

GameObject& wordmark(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float font_size) {
  // Measure both halves so the pair sits centred whatever the font's metrics; fall back to
  // an estimate when no font is loaded (headless runs without the UI module).
  float w_nitro = Text::measure("nitro", font_size, true).x;
  float w_lane = Text::measure("lane", font_size, true).x;
  // Each half falls back on its own. At font size 100 the estimates are 290 and 245, total 535:
  // "nitro" is centred at -122.5 and "lane" at 145, so they meet at 22.5 and together run from
  // -267.5 to 267.5.
  if (w_nitro <= 0) w_nitro = font_size * 2.9f;
  if (w_lane <= 0) w_lane = font_size * 2.45f;
  const float total = w_nitro + w_lane;
  const float h = font_size * 1.3f;

  // The extra half font size of height makes room for the underline: at size 100 the root reaches
  // 90 below its centre and the underline lies at -67.
  GameObject& root = ui::node(s, parent, "wordmark", anchor, pos, {total + font_size, h + font_size * 0.5f});
  const Vec2 mid{0.5f, 0.5f};
  const Vec2 shadow{0, -font_size * 0.045f};

  Text& nitro = ui::label(s, root, "nitro", mid, {-total * 0.5f + w_nitro * 0.5f, 0}, {w_nitro + 4, h},
                          ui::text(font_size).bold(), "nitro");
  nitro.shadow_offset = shadow;
  nitro.shadow_color = {0, 0, 0, 0.55f};
  Text& lane = ui::label(s, root, "lane", mid, {total * 0.5f - w_lane * 0.5f, 0}, {w_lane + 4, h},
                         ui::text(font_size).bold().colour(nitro_orange), "lane");
  lane.shadow_offset = shadow;
  lane.shadow_color = {0.25f, 0.04f, 0, 0.6f};

  // Underline: a short orange stroke under "lane" with a faint white lead-in under "nitro",
  // like a light trail.
  const float uy = -h * 0.5f - font_size * 0.02f;
  // Covers "nitro" from 10% of its width to its right end, so it stops exactly where the orange
  // stroke begins.
  Image& trail =
      ui::panel(s, root, "trail", mid, {-total * 0.5f + w_nitro * 0.55f, uy}, {w_nitro * 0.9f, font_size * 0.035f},
                ui::fill({1, 1, 1, 0.35f}, font_size * 0.02f).no_touch());
  (void)trail;
  ui::panel(s, root, "stroke", mid, {total * 0.5f - w_lane * 0.5f, uy}, {w_lane, font_size * 0.06f},
            ui::fill(nitro_orange, font_size * 0.03f)
                .no_touch()
                .shadow(font_size * 0.12f, {0, 0}, {1.0f, 0.45f, 0.1f, 0.55f}));
  return root;
}

GameObject& car_silhouette(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float k, Color paint,
                           Color paint_dark) {
  GameObject& root = ui::node(s, parent, "car", anchor, pos, {420 * k, 200 * k});
  const Vec2 c{0.5f, 0.5f};
  // Scales positions and sizes only. Corner radii, shadow sizes and the bob amplitude are plain
  // floats and must be multiplied by k by hand, or the shapes change character at other scales.
  auto P = [k](float x, float y) { return Vec2{x * k, y * k}; };

  ui::panel(s, root, "shadow", c, P(0, -78), P(400, 26),
            ui::fill({0, 0, 0, 0.45f}, 13 * k).no_touch().shadow(14 * k, {0, 0}, {0, 0, 0, 0.35f}));

  // The body bobs on its springs; the wheels stay on the road.
  GameObject& body = ui::node(s, root, "body", c, P(0, 0), P(420, 200));
  body.add<ScreenBob>().amplitude = 1.6f * k;

  ui::panel(s, body, "cabin", c, P(-24, 34), P(214, 70), ui::fill(paint_dark, 30 * k).no_touch().gradient(paint_dark));
  ui::panel(s, body, "glass", c, P(-22, 38), P(184, 48),
            ui::fill({0.62f, 0.80f, 0.98f, 1}, 22 * k).no_touch().gradient({0.16f, 0.26f, 0.42f, 1}));
  ui::panel(s, body, "pillar", c, P(-18, 38), P(9, 50), ui::fill(paint_dark).no_touch());

  // Created after the cabin so that it hides the cabin's lower edge: the cabin reaches down to -1
  // and the hull up to 15.
  ui::panel(s, body, "hull", c, P(0, -18), P(370, 66),
            ui::fill(paint, 24 * k).no_touch().gradient(paint_dark).shadow(6 * k, P(0, -3)));
  ui::panel(s, body, "stripe", c, P(-8, -12), P(300, 5), ui::fill({1, 1, 1, 0.75f}, 2.5f * k).no_touch());
  ui::panel(s, body, "sill", c, P(0, -46), P(330, 10), ui::fill({0.06f, 0.06f, 0.08f, 0.85f}, 5 * k).no_touch());

  ui::panel(s, body, "headlight", c, P(176, -8), P(24, 13),
            ui::fill({1.0f, 0.96f, 0.78f, 1}, 6 * k).no_touch().shadow(22 * k, {0, 0}, {1.0f, 0.92f, 0.55f, 0.75f}));
  ui::panel(s, body, "taillight", c, P(-180, -6), P(14, 14),
            ui::fill({1.0f, 0.15f, 0.12f, 1}, 5 * k).no_touch().shadow(16 * k, {0, 0}, {1.0f, 0.1f, 0.05f, 0.7f}));

  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -118.0f : 118.0f;
    // Parented to the root, not the body, so the bob does not lift it. The tyre's lowest point is
    // -50 - 39 = -89, inside the ground shadow that spans -91 to -65.
    GameObject& wheel = ui::node(s, root, side == 0 ? "wheel_rear" : "wheel_front", c, P(x, -50), P(78, 78));
    Image& tyre =
        ui::panel(s, wheel, "tyre", c, {0, 0}, P(78, 78), ui::fill({0.07f, 0.07f, 0.08f, 1}, 39 * k).no_touch());
    (void)tyre;
    ui::panel(s, wheel, "rim", c, {0, 0}, P(46, 46),
              ui::fill({0.78f, 0.80f, 0.84f, 1}, 23 * k).no_touch().gradient({0.48f, 0.50f, 0.55f, 1}));
    GameObject& spokes = ui::node(s, wheel, "spokes", c, {0, 0}, P(46, 46));
    // Two turns a second. Only the spokes turn; the rim is a sibling, so its gradient keeps the
    // light coming from one side.
    spokes.add<ScreenSpin>().degrees_per_second = -720;
    for (int i = 0; i < 3; ++i) {
      Image& sp =
          ui::panel(s, spokes, "spoke", c, {0, 0}, P(42, 6), ui::fill({0.30f, 0.31f, 0.36f, 1}, 3 * k).no_touch());
      // Each bar passes through the centre, so three bars at 0, 60 and 120 degrees look like six
      // spokes.
      sp.game_object().get<RectTransform>()->rotation = 60.0f * static_cast<float>(i);
    }
    ui::panel(s, wheel, "hub", c, {0, 0}, P(12, 12), ui::fill({0.20f, 0.20f, 0.24f, 1}, 6 * k).no_touch());
  }
  return root;
}

GameObject& road_strip(Scene& s, GameObject& parent, float centre_y, float height, float dash_speed) {
  GameObject& road = s.create("road", &parent.transform());
  auto& rt = road.add<RectTransform>();
  // Anchored to both side edges with a zero width delta, so the strip follows the parent's width.
  rt.anchor_min = {0, 0.5f};
  rt.anchor_max = {1, 0.5f};
  rt.pivot = {0.5f, 0.5f};
  rt.anchored_position = {0, centre_y};
  rt.size_delta = {0, height};
  ui::panel(road, ui::fill({0.16f, 0.17f, 0.20f, 1}).gradient({0.09f, 0.09f, 0.11f, 1}).no_touch());

  auto edge = [&](const char* name, float y) {
    GameObject& e = s.create(name, &road.transform());
    auto& er = e.add<RectTransform>();
    er.anchor_min = {0, 0.5f};
    er.anchor_max = {1, 0.5f};
    er.anchored_position = {0, y};
    er.size_delta = {0, 5};
    ui::panel(e, ui::fill({0.92f, 0.92f, 0.88f, 0.85f}).no_touch());
  };
  edge("edge_top", height * 0.5f - 10);
  edge("edge_bottom", -height * 0.5f + 10);

  // Centre dashes, 2560 units of them so they wrap unseen even on an ultra-wide window.
  GameObject& dashes = ui::node(s, road, "dashes", {0.5f, 0.5f}, {0, 0}, {2560, 8});
  auto& scroll = dashes.add<ScreenScroll>();
  scroll.speed = dash_speed;
  // Must equal the number of dashes times their pitch, here 16 * 160 = 2560; otherwise the gap at
  // the wrap differs from the others and the seam shows.
  scroll.span = 2560;
  for (int i = 0; i < 16; ++i)
    ui::panel(s, dashes, "dash", {0.5f, 0.5f}, {-1280.0f + 160.0f * static_cast<float>(i), 0}, {90, 7},
              ui::fill({0.95f, 0.95f, 0.9f, 0.9f}, 2).no_touch());
  return road;
}

GameObject& skyline(Scene& s, GameObject& parent, float base_y, float max_height) {
  GameObject& city = s.create("skyline", &parent.transform());
  auto& rt = city.add<RectTransform>();
  rt.anchor_min = {0, 0.5f};
  rt.anchor_max = {1, 0.5f};
  rt.pivot = {0.5f, 0};
  rt.anchored_position = {0, base_y};
  rt.size_delta = {0, max_height};
  // One sequence feeds widths, heights, windows and gaps in turn, so adding or removing a single
  // draw rearranges every building after it.
  Lcg rng{0x5eedu};
  float x = -40;
  const Color block{0.085f, 0.10f, 0.17f, 1};
  const Color block_far{0.06f, 0.07f, 0.12f, 1};
  // Two rows: a far, darker one and a near one, so the line has depth.
  for (int row = 0; row < 2; ++row) {
    x = row == 0 ? -20.0f : -60.0f;
    // x grows by at least 50 per building, so the loop ends. Starting left of zero leaves no bare
    // strip at the left edge.
    while (x < 2600) {
      const float w = 46 + 70 * rng.next();
      // Far blocks take 55% to 100% of max_height and near ones 30% to 80%. With 200 that is 110
      // to 200 against 60 to 160, so the far row shows above the near one.
      const float h = (row == 0 ? 0.55f : 0.3f) * max_height + (row == 0 ? 0.45f : 0.5f) * max_height * rng.next();
      GameObject& b = s.create("building", &city.transform());
      auto& br = b.add<RectTransform>();
      br.place({0, 0}, {0, 0}, {x, 0}, {w, h});
      ui::panel(b, ui::fill(row == 0 ? block_far : block)
                       .gradient(row == 0 ? Color{0.05f, 0.05f, 0.09f, 1} : Color{0.07f, 0.07f, 0.12f, 1})
                       .no_touch());
      // Windows on a grid, a few of them lit.
      for (float wy = h - 14; wy > 10; wy -= 16)
        for (float wx = 8; wx < w - 10; wx += 13) {
          // Every grid cell costs one draw, but only a lit one creates an object: about 12% in the
          // far row and 20% in the near one.
          if (rng.next() > (row == 0 ? 0.12f : 0.2f)) continue;
          GameObject& win = s.create("window", &b.transform());
          win.add<RectTransform>().place({0, 0}, {0, 0}, {wx, wy}, {5, 7});
          // One draw moves green and blue together, so a window varies from amber to pale cream
          // and never takes on an odd hue.
          const float warm = rng.next();
          ui::panel(win,
                    ui::fill({1.0f, 0.78f + 0.15f * warm, 0.45f + 0.3f * warm, row == 0 ? 0.35f : 0.6f}).no_touch());
        }
      x += w + (row == 0 ? 4 : 18) + 30 * rng.next();
    }
  }
  return city;
}

GameObject& speed_lines(Scene& s, GameObject& parent, float centre_y, float band_height, int count, float speed,
                        float alpha) {
  GameObject& band = ui::node(s, parent, "speedlines", {0.5f, 0.5f}, {0, centre_y}, {2600, band_height});
  auto& scroll = band.add<ScreenScroll>();
  scroll.speed = speed;
  scroll.span = 2600;
  // The count is part of the seed, so bands with different counts do not share a layout, while the
  // same count repeats it.
  Lcg rng{0x6e69u + static_cast<std::uint32_t>(count)};
  for (int i = 0; i < count; ++i) {
    // This is the streak's centre, so a streak near the end can reach up to 175 units past the
    // band.
    const float x = -1300.0f + 2600.0f * rng.next();
    const float y = (rng.next() - 0.5f) * band_height;
    const float w = 90.0f + 260.0f * rng.next();
    const float a = alpha * (0.35f + 0.65f * rng.next());
    ui::panel(s, band, "streak", {0.5f, 0.5f}, {x, y}, {w, 2.0f + 2.0f * rng.next()},
              ui::fill({1, 1, 1, a}, 1.5f).no_touch());
  }
  return band;
}

}  // namespace nl::game::screen
