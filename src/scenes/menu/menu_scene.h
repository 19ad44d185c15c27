// The menu scene (2) is one builder split by concern: the 3D showroom stage, the screen
// layout (bars, main panel, navigation), the garage panels (locked-car offers, paint,
// upgrades, lights), the city list, and the animation clips they all play. Each part adds
// its objects and wires them into the controller and the showroom components.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "scenes/ui_style.h"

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

// The car prices of content/prices.json, car 1 first; read once, and fatal (naming the file)
// unless it gives each of the 18 cars a whole price.
const std::vector<std::int32_t>& car_prices();

void build_menu_showroom(MenuSceneContext& ctx);
void build_menu_layout(MenuSceneContext& ctx);
void build_menu_garage_panels(MenuSceneContext& ctx);
void build_menu_city_list(MenuSceneContext& ctx);
// The rival race: the main screen's button, the stake and waiting panels, the countdown.
void build_menu_rival_race(MenuSceneContext& ctx);
// The main screen's daily wheel and gift buttons, the daily panel with the wheel of
// fortune, and the gift panel.
void build_menu_daily_panels(MenuSceneContext& ctx);
// The pop-ups drawn over everything: the backdrop, the get-money panel, the money pill.
void build_menu_overlays(MenuSceneContext& ctx);
// The gear on the top bar and the settings panel, over everything.
void build_menu_settings(MenuSceneContext& ctx);
// The social parts (badge, share panel, rate prompt, leaderboard, driver name, toast); last,
// so its pop-ups sit over everything.
void build_menu_social(MenuSceneContext& ctx);
// On a desktop: the main screen's Quit button and its question (Esc on the main screen
// asks it too).
void build_menu_quit(MenuSceneContext& ctx);

// --- The menu's own widgets, made with the UI kit (platform/ui/ui_kit.h).
namespace menu_ui {
using namespace ui_style;  // the palette and menu_text

// A rounded card with a soft shadow and a faint edge.
Image& card(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill = kCard,
            float radius = 18);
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
