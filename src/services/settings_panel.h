// SettingsPanel: the settings panel's own component, on the panel's root in the menu and in
// a run's pause screen alike (one builder makes both: scenes/settings_panel.h). It runs the
// panel's pages, the desktop settings (window, size, vsync, frame cap, UI scale, touch
// buttons; platform/ui/display_settings.h), and the key and pad table with press-to-rebind
// (services/key_bindings.h).
//
// In the menu the panel's game settings (volumes, switches, quality, control scheme,
// language) are bound to the menu controller's operations (services/settings.h). A run has
// no menu controller: there they are bound to this component's operations of the same
// names, which store the same profile keys and apply them to the run (its sound channels,
// the quality level, the language).
//
// The social features' display name has a row of its own on the first page
// (display_name_row, inactive until filled): the menu puts the driver-name button of the
// social service (UIManagerMenu.drivernameac) under display_name_field, sets
// display_name_value to its caption and switches the row on; the caption follows the name.
//
// The rival host row is a text field of the panel's own: pressing it (or Enter on it) takes
// the keyboard for typing; Enter keeps the text, Esc gives the old one back, and leaving the
// page or the panel keeps what was typed. It stores the trimmed text (at most
// kMaxRivalHost characters) under "rivalhost"; empty looks for a rival on the local network.
//
// The controls page lists every action of the key table (driving, then menus) with its two
// keys and its pad button. A cell pressed waits for the next key or pad press, which no
// screen sees meanwhile (the table's rows are emptied and focus navigation is captured);
// Esc gives up the wait, and so does a pad button on a key cell. A refused change (Esc's fixed slot, the way out of the menus)
// says why under the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/input/input.h"

namespace nl {
class Animator;
class Button;
class GameObject;
class Image;
class ListLayout;
class RectTransform;
class ScrollView;
class Slider;
class Text;
class Toggle;
}  // namespace nl

namespace nl::game {

class SettingsPanel : public Component {
 public:
  static constexpr int kPages = 3;           // game, display, controls
  static constexpr int kBindingColumns = 3;  // key 1, key 2, pad button
  static constexpr int kMaxRivalHost = 253;  // characters: the longest DNS name

  bool in_run = false;  // a run's pause screen (no menu controller)
  Animator* anim = nullptr;  // "panel2settingsduzu" / "panel2settingstersi"
  std::vector<GameObject*> pages;
  std::vector<Image*> tabs;
  std::int32_t page = 0;

  // The game settings' controls (read back on open; in a run also driven from here).
  Slider* music = nullptr;
  Slider* sound = nullptr;
  Toggle* music_switch = nullptr;
  Toggle* sound_switch = nullptr;
  Image* fast_image = nullptr;
  Image* good_image = nullptr;
  Image* touch_icon = nullptr;
  Image* tilt_icon = nullptr;
  Button* flag = nullptr;
  Text* language_name = nullptr;

  // Display page.
  Text* window_mode_value = nullptr;
  Text* window_size_value = nullptr;
  Toggle* vsync_switch = nullptr;
  Text* frame_cap_value = nullptr;
  Text* ui_scale_value = nullptr;
  Text* touch_buttons_value = nullptr;

  // Controls page: one text per cell, row by row (action order of KeyBindings::defaults()).
  std::vector<Text*> binding_cells;
  std::vector<Image*> binding_cell_images;
  Text* binding_hint = nullptr;
  // The cell waiting for a key or pad button, or -1.
  std::int32_t listening = -1;
  // Why the last change was refused (a localisation key; "" when it was not).
  std::string binding_note;
  // The list's scroll bar: a thumb as long as the part in view, where it is.
  ScrollView* bindings_scroll = nullptr;
  ListLayout* bindings_list = nullptr;
  RectTransform* bindings_thumb = nullptr;
  float bindings_view_height = 0;  // canvas units

  // The rival host row.
  Text* rival_host_value = nullptr;
  Image* rival_host_face = nullptr;
  bool editing_host = false;
  std::string host_draft;  // the text being typed

  // The social display name's row (filled by the social service).
  GameObject* display_name_row = nullptr;
  GameObject* display_name_field = nullptr;
  Text* display_name_value = nullptr;  // the driver name as signed in, or "Sign in"

  bool is_open() const { return open_; }

  void update() override;
  void on_destroy() override;

  // --- Panel.
  void open();   // a run's pause screen (the menu opens it through settingbuton)
  void close();
  // The panel came into view / went out of it by another's animation (the menu's).
  void shown();
  void hidden();
  void showpage(std::int32_t n);
  void refresh();  // every control from the stored settings

  // --- Game settings in a run.
  void musicslider();
  void soundslider();
  void musicopen();
  void musicclose();
  void soundopen();
  void soundclose();
  void graphicfast();
  void graphicgood();
  void acclerationbutton();
  void touchbutton();
  void dilsaga();
  void dilsola();

  // --- Display.
  void windowmode();
  void windowsizenext();
  void windowsizeprev();
  void vsyncon();
  void vsyncoff();
  void framecapnext();
  void framecapprev();
  void uiscalenext();
  void uiscaleprev();
  void touchbuttonsnext();
  void touchbuttonsprev();

  // --- Controls.
  void rebind(std::int32_t cell);  // row * kBindingColumns + column; waits for the press
  void cancelrebind();
  void resetcontrols();

  // A press taken for the waiting cell (the frame's first new key or pad button; Esc, or a
  // pad button on a key cell, cancels). For tests and the harness as well as update().
  bool take_key(Key k);
  bool take_pad(GamepadButton b);

  // --- Rival host.
  void rivalhostedit();                       // starts typing (or keeps the text when typing)
  void rivalhostyaz(const std::string& text);  // replaces the typed text
  void rivalhostokey();                       // keeps the typed text
  void rivalhostkapat();                      // gives the stored text back
  // The text as stored: trimmed of spaces at both ends, at most kMaxRivalHost characters.
  static std::string clean_rival_host(std::string_view text);

 private:
  void step_window_size(int dir);
  void step_frame_cap(int dir);
  void step_ui_scale(int dir);
  void step_touch_buttons(int dir);
  void refresh_bindings();
  void refresh_display_name();
  void refresh_rival_host();
  void place_scroll_thumb();
  void stop_listening();
  void stop_editing_host(bool keep);
  void type_host();
  bool open_ = false;
  bool armed_ = false;  // the press that started a rebind is not its answer
  std::uint64_t name_version_ = 0;  // games::account_version() when the name was last read
};

}  // namespace nl::game
