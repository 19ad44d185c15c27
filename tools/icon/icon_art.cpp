#include "icon_art.h"

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/loading/screen_ui.h"

namespace nl::icon {

using namespace nl::game;

void build_icon(Scene& s, float side, Color backdrop) {
  GameObject& canvas = screen::canvas(s, "IconCanvas");
  screen::stretched_image(s, canvas, "backdrop", backdrop);
  const float k = side / 1024.0f;  // the art is drawn for a 1024-unit canvas
  const Vec2 mid{0.5f, 0.5f};

  // The tile: the boot screen's sky, with a little margin as the hicolor theme expects.
  Image& tile = screen::image(s, canvas, "tile", mid, {0, 0}, {928 * k, 928 * k}, screen::night_top, 210 * k);
  tile.gradient = true;
  tile.gradient_bottom = screen::night_bottom;
  GameObject& art = tile.game_object();

  // The warm glow low on the horizon, as behind the wordmark.
  Image& glow = screen::image(s, art, "glow", mid, {0, -250 * k}, {560 * k, 60 * k}, {1.0f, 0.42f, 0.1f, 0.0f}, 30 * k);
  glow.shadow_size = 150 * k;
  glow.shadow_offset = {0, 0};
  glow.shadow_color = {1.0f, 0.40f, 0.08f, 0.30f};

  // Speed streaks running in from the left.
  struct Streak {
    float x, y, w, alpha;
  };
  for (const Streak& st : {Streak{-250, 250, 260, 0.30f}, Streak{-300, 120, 200, 0.22f}, Streak{-270, -20, 150, 0.16f}})
    screen::image(s, art, "streak", mid, {st.x * k, st.y * k}, {st.w * k, 16 * k}, {1, 1, 1, st.alpha}, 8 * k);

  // The letter, white with the wordmark's drop shadow.
  Text& letter = screen::text(s, art, "letter", mid, {40 * k, 70 * k}, {900 * k, 900 * k}, "n", 820 * k, screen::white);
  letter.shadow_offset = {0, -30 * k};
  letter.shadow_color = {0, 0, 0, 0.55f};

  // The orange light trail under it, with its faint white lead-in.
  screen::image(s, art, "trail", mid, {-250 * k, -292 * k}, {260 * k, 22 * k}, {1, 1, 1, 0.35f}, 11 * k);
  Image& stroke =
      screen::image(s, art, "stroke", mid, {80 * k, -292 * k}, {430 * k, 56 * k}, screen::nitro_orange, 28 * k);
  stroke.shadow_size = 90 * k;
  stroke.shadow_offset = {0, 0};
  stroke.shadow_color = {1.0f, 0.45f, 0.1f, 0.6f};
}

}  // namespace nl::icon
