/*
 * Builds a modal help card on its own canvas, filled from a list of actions, and the hotkey object
 * that shows and hides it. Both F1 and the close button go through the HotkeyPanel, so the
 * caller's on_toggle hears of each change. The card starts hidden.
 */
#include "scenes/shared/controls_card.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls_help.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/hotkey_panel.h"
#include "platform/ui/image.h"
#include "platform/ui/nav_keys.h"
#include "platform/ui/ui_kit.h"
#include "scenes/ui_style.h"

namespace nl::game {

using namespace ui_style;

HotkeyPanel& build_controls_card(Scene& s, std::function<void(bool)> on_toggle) {
  GameObject& root = ui::canvas(s, "kontrollercanvas", 60);
  Canvas& canvas = *root.get<Canvas>();
  canvas.modal = true;
  ui::stretched_panel(s, root, "karartma", ui::fill(Color(0.01f, 0.015f, 0.03f, 0.78f)));
  Image& face = ui::panel(s, root, "kontrollerkart", {0.5f, 0.5f}, {0, 0}, {900, 660},
                          ui::fill(kCard, 26).gradient(kDark).outline(2, kCardEdge).shadow(30));
  GameObject& card = face.game_object();
  card.add<FocusScope>().modal = true;
  ui::panel(s, card, "serit", {0.5f, 1}, {0, -8}, {840, 6}, ui::fill(kOrange, 3).no_touch());

  auto& help = card.add<ControlsHelp>();
  help.title_key = "controls";
  help.keys_heading_key = "keyboard";
  help.pad_heading_key = "gamepad";
  help.accent = kGold;
  help.row_height = 34;
  // Each row pairs a text key with the action whose bindings it shows: "steer_left" is the caption
  // for "left". A further list adds actions to the same row, as for the four directions.
  help.rows = {
      {"throttle", "throttle", "", ""},
      {"brake", "brake", "", ""},
      {"steer_left", "left", "", ""},
      {"steer_right", "right", "", ""},
      {"nitro", "nitro", "", ""},
      {"horn", "horn", "", ""},
      {"camera", "camera", "", ""},
      {"pause", "pause", "", ""},
      {"video_time_bonus", "video", "", ""},
      // The menus' keys, as remapped (the left stick always moves as well).
      {"nav_move", std::string(nav::up), "", "L stick",
       {std::string(nav::down), std::string(nav::left), std::string(nav::right)}, " "},
      {"menu_next", std::string(nav::next), "", ""},
      {"nav_press", std::string(nav::confirm), "", ""},
      {"back", std::string(nav::back), "", ""},
      {"nav_scroll", std::string(nav::page_up), "", "", {std::string(nav::page_down)}},
      {"controls_show", "controls_card", "", ""},
  };
  // Runs after the headings, sizes and rows are set, since it builds from them.
  help.build(s);

  Image& close = ui::panel(s, card, "kontrollerkapat", {1, 1}, {-38, -38}, {52, 52},
                           ui::fill(Color(0.25f, 0.27f, 0.34f, 1), 26).outline(1.5f, Color(1, 1, 1, 0.3f)));
  ui::stretched_label(s, close.game_object(), "yazi", menu_text(26), {}, "\u2715");
  Button& b = ui::button(close.game_object(), 0.92f);
  b.back_action = true;
  b.focus_priority = 10;

  // The hotkey sits on an object outside the canvas, because the canvas is switched off while
  // hidden and the key must still be heard then.
  GameObject& key = s.create("kontrollertusu");
  auto& hotkey = key.add<HotkeyPanel>();
  hotkey.key = Key::f1;
  hotkey.action = "controls_card";  // remappable: the settings' key table
  hotkey.panel = &root;
  hotkey.on_toggle = std::move(on_toggle);
  // Closes through the hotkey and not by switching the canvas off directly, so on_toggle runs here
  // too.
  b.on_click = [&hotkey] { hotkey.show(false); };
  root.set_active(false);
  return hotkey;
}

}  // namespace nl::game
