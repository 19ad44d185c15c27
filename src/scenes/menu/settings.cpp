// The menu's settings: the gear on the top bar and the settings panel (scenes/settings_panel),
// wired into the controller's settings fields, with the language list and its flags.
#include <string>

#include "art/ui/flags.h"
#include "garage/UIManagerMenu.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/settings_panel.h"
#include "services/game_settings.h"
#include "services/settings_panel.h"

namespace nl::game {

using namespace menu_ui;

namespace {

// Slots of localizetextler that this layout fills (the others stay empty).
enum LabelSlot : size_t { kSlotStart = 0, kSlotSettings = 1, kSlotMusic = 8, kSlotPaint = 22, kSlotSound = 28,
                          kSlotControls = 29, kSlotCount = 32 };

Text* caption(GameObject* o) {
  if (!o) return nullptr;
  Transform* t = o->transform().find("yazi");
  return t ? t->game_object().get<Text>() : nullptr;
}

}  // namespace

void build_menu_settings(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  GameObject& root = *ctx.canvas;

  // The gear rides on the top bar, so it leaves with the bar while a panel is open.
  if (Transform* bar = root.transform().find("ustimage"))
    round_button(s, bar->game_object(), "settingbuton", {0.5f, 0.5f}, {300, 0}, 52, {0.12f, 0.15f, 0.22f, 0.95f},
                 "\u2699", "UIManagerMenu.settingbuton");

  SettingsPanelParts parts = build_settings_panel(s, root, "UIManagerMenu", "UIManagerMenu.settingbutontersi");
  SettingsPanel& p = *parts.panel;
  m.settingspanel = &p;
  m.panel2setting = parts.anim;
  m.mSlider = p.music;
  m.sSlider = p.sound;
  m.musicswitch = p.music_switch;
  m.soundswitch = p.sound_switch;
  m.graphicfastimage = p.fast_image;
  m.graphicgoodimage = p.good_image;
  m.touchimage = p.touch_icon;
  m.accimage = p.tilt_icon;
  m.dilbutton = p.flag;
  m.dilname = p.language_name;
  for (std::string_view code : game_settings::kLanguageCodes) {
    m.dilcodes.emplace_back(code);
    m.dilflags.push_back(art::flag_texture(code));
  }

  // The driver name of the social features: its prompt, from the panel's own row.
  if (p.display_name_field && p.display_name_row) {
    Button& name = button(s, *p.display_name_field, "drivernameac", {0.5f, 0.5f}, {0, 0}, {300, 52}, kBlue, "sign_in",
                          true, "UIManagerMenu.drivernameac");
    p.display_name_value = caption(&name.game_object());
    p.display_name_row->set_active(true);
  }

  m.localizetextler.assign(kSlotCount, nullptr);
  if (Transform* t = root.transform().find("touchtostart/touchtostartyazi"))
    m.localizetextler[kSlotStart] = t->game_object().get<Text>();
  m.localizetextler[kSlotSettings] = parts.title;
  m.localizetextler[kSlotMusic] = parts.music_label;
  m.localizetextler[kSlotSound] = parts.sound_label;
  m.localizetextler[kSlotControls] = parts.controls_label;
  if (m.boyabutton) m.localizetextler[kSlotPaint] = caption(&m.boyabutton->game_object());
}

}  // namespace nl::game
