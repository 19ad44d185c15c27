// Settings: the menu's settings panel and language selector. The music and sound sliders and
// switches, fast or good graphics, tilt or button steering and the language, each applied at
// once and stored; the menu's set-up restores all of them and applies the stored switches
// (music off stays off, sounds off keeps the menu quiet, the stored quality level holds).
//
// The desktop settings and the key table of the same panel are the panel's own component
// (services/settings_panel.h); this unit is the menu controller's part of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/ui_draw.h"

namespace nl {
class Animator;
class Button;
class Image;
class Slider;
class Text;
class Toggle;
}  // namespace nl

namespace nl::game {

class MenuHost;
class SettingsPanel;

// The menu controller's fields for the settings (UIManagerMenu carries them).
struct SettingsFields {
  Slider* mSlider = nullptr;  // music volume 0..1
  Slider* sSlider = nullptr;  // menu sound volume 0..1
  bool muzikacikmi = true;    // music on, as loaded at set-up
  bool sesacikmi = true;      // sounds on, as loaded at set-up
  bool digersesler = true;    // sounds on, as last switched
  bool goruntukalitesiiyimi = true;  // good graphics, as loaded at set-up
  Image* touchimage = nullptr;       // icon of the button steering choice
  Image* accimage = nullptr;         // icon of the tilt choice
  std::vector<std::string> dilcodes;    // the selector's language codes, in order
  std::vector<TextureId> dilflags;      // the flag of each, same order
  Button* dilbutton = nullptr;          // shows the current flag
  std::int32_t kacincidil = 0;          // index into dilcodes
  std::vector<Text*> localizetextler;   // the menu's translated labels, by slot
  Animator* panel2setting = nullptr;    // the settings panel
  // Our own: the switches and the quality choice shown in their state, and the selector's
  // language name under the flag.
  Toggle* musicswitch = nullptr;
  Toggle* soundswitch = nullptr;
  Image* graphicfastimage = nullptr;
  Image* graphicgoodimage = nullptr;
  Text* dilname = nullptr;
  SettingsPanel* settingspanel = nullptr;  // the panel's pages, display settings and keys
};

class Settings {
 public:
  Settings(MenuHost& host, SettingsFields& fields) : host_(host), f_(fields) {}

  // Set-up, after money (the controller's step 8): the three stored switches.
  void load_switches();
  // Set-up, after the countdown (step 15): the labels, the flag, the volumes, the icons, and
  // the stored switches and quality applied.
  void setup();

  void settingbuton();
  void settingbutontersi();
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
  void dilorta();
  void dilayarla();

  // The slot table of dilayarla: slot of localizetextler and its key.
  struct LabelSlot {
    int slot;
    const char* key;
  };
  static const std::vector<LabelSlot>& label_slots();

 private:
  int language_count() const;
  void show_flag();
  void switch_language();
  void set_sound_volumes(float v);
  void mute_sounds(bool mute);
  void show_quality(bool good);
  void colour_icons(bool tilt, bool chosen_now);

  MenuHost& host_;
  SettingsFields& f_;
};

}  // namespace nl::game
