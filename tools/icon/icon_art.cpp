#include "icon_art.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "scenes/loading/screen_ui.h"

namespace nl::icon {

using namespace nl::game;

void build_icon(Scene& s, float side, Color backdrop) {
  GameObject& canvas = ui::canvas(s, "IconCanvas");
  ui::stretched_panel(s, canvas, "backdrop", ui::fill(backdrop).no_touch());
  const float k = side / 1024.0f;  // the art is drawn for a 1024-unit canvas
  const Vec2 mid = ui::kCentre;

  // The tile: the boot screen's sky, with a little margin as the hicolor theme expects.
  Image& tile = ui::panel(s, canvas, "tile", mid, {0, 0}, {928 * k, 928 * k},
                          ui::fill(screen::night_top, 210 * k).gradient(screen::night_bottom).no_touch());
  GameObject& art = tile.game_object();

  // The warm glow low on the horizon, as behind the wordmark.
  ui::panel(
      s, art, "glow", mid, {0, -250 * k}, {560 * k, 60 * k},
      ui::fill({1.0f, 0.42f, 0.1f, 0.0f}, 30 * k).shadow(150 * k, {0, 0}, {1.0f, 0.40f, 0.08f, 0.30f}).no_touch());

  // Speed streaks running in from the left.
  struct Streak {
    float x, y, w, alpha;
  };
  for (const Streak& st : {Streak{-250, 250, 260, 0.30f}, Streak{-300, 120, 200, 0.22f}, Streak{-270, -20, 150, 0.16f}})
    ui::panel(s, art, "streak", mid, {st.x * k, st.y * k}, {st.w * k, 16 * k},
              ui::fill({1, 1, 1, st.alpha}, 8 * k).no_touch());

  // The letter, white with the wordmark's drop shadow.
  ui::label(s, art, "letter", mid, {40 * k, 70 * k}, {900 * k, 900 * k},
            ui::text(820 * k).bold().colour(screen::white).shadow({0, -30 * k}, {0, 0, 0, 0.55f}), "n");

  // The orange light trail under it, with its faint white lead-in.
  ui::panel(s, art, "trail", mid, {-250 * k, -292 * k}, {260 * k, 22 * k},
            ui::fill({1, 1, 1, 0.35f}, 11 * k).no_touch());
  ui::panel(s, art, "stroke", mid, {80 * k, -292 * k}, {430 * k, 56 * k},
            ui::fill(screen::nitro_orange, 28 * k).shadow(90 * k, {0, 0}, {1.0f, 0.45f, 0.1f, 0.6f}).no_touch());
}

}  // namespace nl::icon
