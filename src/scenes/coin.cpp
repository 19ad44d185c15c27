/*
 * Builds the coin as three nested UI nodes, a rim, a face and a letter, and returns the rim's
 * object as the handle to the whole coin.
 */
#include "scenes/coin.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/ui_style.h"

namespace nl::game {

GameObject& coin_icon(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float size) {
  Image& rim = ui::panel(s, parent, "coin", anchor, pos, {size, size},
                         ui::fill({1.0f, 0.86f, 0.35f, 1}, size * 0.5f)
                             .gradient({0.85f, 0.55f, 0.08f, 1})
                             .no_touch()
                             .shadow(size * 0.25f, {0, 0}, {1.0f, 0.7f, 0.1f, 0.35f}));
  GameObject& c = rim.game_object();
  // Each radius is half its side, which makes the squares round: at size 40 the face is 28 wide
  // with radius 14.
  Image& face = ui::panel(s, c, "face", {0.5f, 0.5f}, {0, 0}, {size * 0.7f, size * 0.7f},
                          ui::fill({0.98f, 0.70f, 0.12f, 1}, size * 0.35f).no_touch());
  ui::label(s, face.game_object(), "n", {0.5f, 0.5f}, {0, 0}, {size, size},
            ui_style::menu_text(size * 0.5f).colour({1.0f, 0.93f, 0.6f, 1}), "N");
  return c;
}

}  // namespace nl::game
