// The menu scene (2) is one builder split by concern: the 3D showroom stage, the screen
// layout (bars, main panel, navigation), the garage panels (locked-car offers, paint,
// upgrades, lights), the city list, and the animation clips they all play. Each part adds
// its objects and wires them into the controller and the showroom components.
#pragma once

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace nl {
class Animator;
class Button;
class Image;
class Text;
}  // namespace nl

namespace nl::game {

class UIManagerMenu;
class clicksolsag;
class menudatabase;
class menuaracsesleri;

struct MenuSceneContext {
  Scene& scene;
  UIManagerMenu& menu;
  clicksolsag* carousel = nullptr;
  menudatabase* upgrades = nullptr;
  menuaracsesleri* engine_sounds = nullptr;
  GameObject* canvas = nullptr;  // the menu's main canvas
};

void build_menu_showroom(MenuSceneContext& ctx);
void build_menu_layout(MenuSceneContext& ctx);
void build_menu_garage_panels(MenuSceneContext& ctx);
void build_menu_city_list(MenuSceneContext& ctx);
// The pop-ups drawn over everything: the backdrop, the get-money panel, the money pill.
void build_menu_overlays(MenuSceneContext& ctx);

// --- Shared look of the menu.
namespace menu_ui {
inline constexpr Color kCard{0.07f, 0.09f, 0.14f, 0.90f};
inline constexpr Color kCardEdge{1, 1, 1, 0.10f};
inline constexpr Color kOrange{1.0f, 0.50f, 0.12f, 1};
inline constexpr Color kOrangeDeep{0.86f, 0.26f, 0.05f, 1};
inline constexpr Color kBlue{0.16f, 0.48f, 0.95f, 1};
inline constexpr Color kGreen{0.16f, 0.72f, 0.38f, 1};
inline constexpr Color kGold{1.0f, 0.80f, 0.22f, 1};
inline constexpr Color kMuted{0.66f, 0.71f, 0.80f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kDark{0.04f, 0.05f, 0.08f, 1};

// A UI node placed at a point anchor of its parent.
GameObject& node(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                 Vec2 pivot = {0.5f, 0.5f});
// A rounded card with a soft shadow and a faint edge.
Image& card(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill = kCard,
            float radius = 18);
Text& label(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, float font_size,
            Color c = kWhite, bool bold = true);
// A pill button with a caption key (localised) or a fixed caption, bound to an operation.
Button& button(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill,
               const std::string& caption, bool caption_is_key, const std::string& op, int arg = -1);
// A round icon button with a glyph.
Button& round_button(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, float size,
                     Color fill, const std::string& glyph, const std::string& op);
// A coin: gold disc with a rim.
GameObject& coin(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float size);
// A padlock drawn from shapes.
GameObject& padlock(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, float size);

// An animator on the element with a pair of slide states: `in` brings it from `away`
// (offset from its home position) and fades it in; `out` takes it back out and switches
// it off at the end. The element starts out of view and off.
Animator& slide_pair(GameObject& element, const std::string& in, const std::string& out, Vec2 away,
                     float seconds = 0.35f);
// A pop pair: scale and fade in place.
Animator& pop_pair(GameObject& element, const std::string& in, const std::string& out, float seconds = 0.25f);
}  // namespace menu_ui

}  // namespace nl::game
