/*
 * Builds the picture both loading scenes share, from the backdrop, horizon and road up to the
 * wordmark, caption and progress bar. It hands back pointers to the caption and the bar's fill,
 * which each scene builder then passes to its own loading component.
 */
#include "scenes/loading/loading_screen.h"

#include "flow/loadingbargameplay.h"
#include "flow/screen_fx.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "scenes/loading/screen_ui.h"

namespace nl::game {

LoadingScreenParts build_loading_screen(Scene& s) {
  LoadingScreenParts parts;
  screen::ensure_texts_loaded();
  GameObject& ui = ui::canvas(s, "Canvas");
  Image& bg = ui::stretched_panel(s, ui, "background", ui::fill({0.07f, 0.09f, 0.15f, 1}).no_touch());
  bg.gradient = true;
  bg.gradient_bottom = {0.02f, 0.02f, 0.04f, 1};

  // City glow on the horizon, then the skyline standing on the road's far edge.
  GameObject& horizon = s.create("horizon", &ui.transform());
  // Anchors at 0 and 1 with no extra width stretch the glow across the canvas; the bottom pivot
  // makes it rise 200 from -112, the height also given to the skyline.
  auto& hrt = horizon.add<RectTransform>();
  hrt.anchor_min = {0, 0.5f};
  hrt.anchor_max = {1, 0.5f};
  hrt.pivot = {0.5f, 0};
  hrt.anchored_position = {0, -112};
  hrt.size_delta = {0, 200};
  ui::panel(horizon, ui::fill({1.0f, 0.45f, 0.12f, 0.0f}).gradient({1.0f, 0.42f, 0.12f, 0.16f}).no_touch());
  screen::skyline(s, ui, -112, 130);

  screen::road_strip(s, ui, -215, 210, 900);
  screen::speed_lines(s, ui, -205, 70, 14, 1300, 0.22f);
  screen::car_silhouette(s, ui, {0.5f, 0.5f}, {-40, -226}, 0.62f, screen::nitro_orange, screen::nitro_orange_deep);

  screen::wordmark(s, ui, {0, 1}, {170, -58}, 40);

  // Keep this directly under the canvas: the gameplay loading scene takes the label's parent as
  // the canvas for its city name.
  Text& word = ui::label(s, ui, "loadingtext", {0.5f, 0.5f}, {0, 120}, {600, 60}, ui::text(40).bold());
  word.shadow_offset = {0, -2};
  word.set_key("loading");
  parts.loadingtext = &word;

  Image& track = ui::panel(
      s, ui, "loadingbartrack", {0.5f, 0.5f}, {0, 62}, {loading_bar_full + 8, loading_bar_height + 8},
      ui::fill({0.12f, 0.13f, 0.18f, 1}, (loading_bar_height + 8) * 0.5f).no_touch().outline(1.5f, {1, 1, 1, 0.14f}));
  GameObject& fill = s.create("loadingbar", &track.game_object().transform());
  auto& rt = fill.add<RectTransform>();
  // Starts at zero width, pinned at its left edge so it grows rightwards. The track is 8 longer
  // than the full bar, so an offset of 4 leaves 4 at each end.
  rt.place({0, 0.5f}, {0, 0.5f}, {4, 0}, {0, loading_bar_height});
  ui::panel(fill, ui::fill({1.0f, 0.66f, 0.25f, 1}, loading_bar_height * 0.5f)
                      .gradient(screen::nitro_orange_deep)
                      .shadow(10, {0, 0}, {1.0f, 0.45f, 0.1f, 0.5f})
                      .no_touch());
  fill.add<ScreenBarFill>();
  parts.loadingbar = &rt;
  return parts;
}

}  // namespace nl::game
