// Building blocks shared by the boot screen and the two loading screens (made with the UI
// kit, platform/ui/ui_kit.h): the game's wordmark, a side-view car drawn from rounded shapes, and the road strip.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace nl {
class Image;
class Text;
class RectTransform;
}  // namespace nl

namespace nl::game::screen {

// Palette of the flow screens.
inline constexpr Color ink{0.05f, 0.06f, 0.10f, 1};
inline constexpr Color night_top{0.06f, 0.08f, 0.15f, 1};
inline constexpr Color night_bottom{0.11f, 0.05f, 0.17f, 1};
inline constexpr Color nitro_orange{1.0f, 0.50f, 0.12f, 1};
inline constexpr Color nitro_orange_deep{0.88f, 0.24f, 0.05f, 1};
inline constexpr Color white{1, 1, 1, 1};

// Loads the localisation table if nothing has yet: the boot scene is the first thing a
// launch builds, and a loading screen may be started on its own.
void ensure_texts_loaded();

// The "nitrolane" wordmark centred on pos: "nitro" in white, "lane" in orange, with an
// underline. font_size sets its scale.
GameObject& wordmark(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float font_size);
// A right-facing car, body length about 360 units at scale 1, wheels turning.
GameObject& car_silhouette(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float scale, Color paint,
                           Color paint_dark);
// A full-width road strip with edge lines and running centre dashes; returns the strip.
GameObject& road_strip(Scene& s, GameObject& parent, float centre_y, float height, float dash_speed);
// A night skyline of blocks with a few lit windows, standing on base_y.
GameObject& skyline(Scene& s, GameObject& parent, float base_y, float max_height);
// Thin light streaks running left across a band (speed lines).
GameObject& speed_lines(Scene& s, GameObject& parent, float centre_y, float band_height, int count, float speed,
                        float alpha);

}  // namespace nl::game::screen
