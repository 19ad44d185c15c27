/*
 * Applies the stored sound, quality, control and language choices to the menu, and takes new ones
 * from the settings panel. load_switches fills the switch fields that setup then acts on, so it
 * has to run before setup for stored values to count. The slider, switch, control and language
 * handlers change the live menu and write the profile in the same call, so there is no separate
 * save step. The language is kept as a position shared by the flag and code lists, and the labels
 * are reached by slot number.
 */
#include "services/settings.h"

#include <array>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/i18n/localization.h"
#include "platform/input/input.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"
#include "services/game_settings.h"
#include "services/menu_host.h"
#include "services/settings_panel.h"

namespace nl::game {

namespace k = profile::keys;

namespace {

// The control choice's icon colours, 8-bit.
constexpr Color rgba8(int r, int g, int b, int a) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
constexpr Color kIconWhite = rgba8(255, 255, 255, 255);
// rgba8 scales each channel by 255, so this orange is about 0.98, 0.65, 0, 1.
constexpr Color kIconOrange = rgba8(251, 165, 0, 255);
// The colours a choice made on the panel leaves (a shade off the set-up ones).
constexpr Color kTouchIconAfterTilt = rgba8(255, 255, 225, 255);
constexpr Color kTiltIconChosen = rgba8(241, 165, 0, 255);
// The quality choice: the chosen one lit like the chosen control icon.
constexpr Color kChoiceOff{0.16f, 0.19f, 0.27f, 1};

// The sounds that the sound slider and the sound switch govern. A menu sound missing from this
// list keeps its own volume and ignores the mute here.
constexpr std::array<MenuSound, 6> kMenuSounds{MenuSound::cash,   MenuSound::click,  MenuSound::error,
                                               MenuSound::casino, MenuSound::award1, MenuSound::award2};

}  // namespace

// Pairs a position in localizetextler with its text key. The numbers are tied to the order of the
// layout's list, so moving a text there means changing its slot here. Positions such as 2, 7 and 9
// to 17 have no entry and are not touched by dilayarla.
const std::vector<Settings::LabelSlot>& Settings::label_slots() {
  static const std::vector<LabelSlot> slots{
      {0, "click_to_start"}, {1, "settings"}, {3, "cars"},   {4, "next"},           {5, "watch"},
      {6, "like"},           {8, "music"},    {18, "buy"},   {19, "watch_a_video"}, {20, "like_facebook"},
      {21, "spin"},          {22, "paint"},   {23, "send"},  {24, "send_friend"},   {25, "power"},
      {26, "handling"},      {27, "brake"},   {28, "sound"}, {29, "controls"},      {30, "next"},
      {31, "rateplease"}};
  return slots;
}

// Counts flags, not codes; the code list may be shorter, so users of dilcodes check its size
// themselves.
int Settings::language_count() const { return static_cast<int>(f_.dilflags.size()); }

// A switch that was never stored keeps the value its field already has.
void Settings::load_switches() {
  if (profile::has(k::muzikacikmi)) f_.muzikacikmi = profile::get(k::muzikacikmi) != 0;
  if (profile::has(k::sesacikmi)) f_.sesacikmi = profile::get(k::sesacikmi) != 0;
  if (profile::has(k::goruntukalitesiiyimi)) f_.goruntukalitesiiyimi = profile::get(k::goruntukalitesiiyimi) != 0;
}

// Brings the menu in line with the profile. It reads the music, sound and quality switches from
// the fields, not from the profile.
void Settings::setup() {
  // 3: the labels, then the stored language's flag. The table itself already shows the
  // language it was last switched to.
  dilayarla();
  if (profile::has(k::language)) {
    f_.kacincidil = profile::get(k::language);
  } else {
    // Nothing chosen yet: the flag of the language the table took from the system.
    const std::string& now = Localization::language();
    // The first language stands in when the table's language has no flag here. The position found
    // is not stored, so the profile still counts as having no choice.
    f_.kacincidil = 0;
    for (size_t i = 0; i < f_.dilcodes.size(); ++i)
      if (f_.dilcodes[i] == now) f_.kacincidil = static_cast<std::int32_t>(i);
  }
  show_flag();
  // 4-5: the volumes.
  AudioSource* music = host_.menu_music();
  // A stored level sets both the source and the slider. With none stored it goes the other way:
  // the slider takes the level the music source already has.
  if (profile::has(k::mSlider)) {
    const float v = profile::get(k::mSlider);
    if (music) music->volume = v;
    if (f_.mSlider) f_.mSlider->set_value(v, false);
  } else if (f_.mSlider && music) {
    f_.mSlider->set_value(music->volume, false);
  }
  if (profile::has(k::sSlider)) {
    const float v = profile::get(k::sSlider);
    set_sound_volumes(v);
    if (f_.sSlider) f_.sSlider->set_value(v, false);
  } else if (f_.sSlider) {
    // All the sounds share one slider, so the click's volume stands for the group.
    if (AudioSource* click = host_.menu_sound(MenuSound::click)) f_.sSlider->set_value(click->volume, false);
  }
  // 6: the control icons. With nothing stored a run steers by tilt, so tilt shows chosen.
  colour_icons(!profile::has(k::kontrolsensor) || profile::get(k::kontrolsensor) != 0, false);
  // The stored switches hold: music off stays off, sounds off keeps the menu quiet, and the
  // stored quality level is the one drawn.
  if (music) music->mute = !f_.muzikacikmi;
  // Mute is kept apart from volume, so a sound switched off comes back at the level its slider
  // holds.
  f_.digersesler = f_.sesacikmi;
  mute_sounds(!f_.digersesler);
  game_settings::apply_quality();
  if (f_.musicswitch) f_.musicswitch->set_on(f_.muzikacikmi, false);
  if (f_.soundswitch) f_.soundswitch->set_on(f_.sesacikmi, false);
  show_quality(f_.goruntukalitesiiyimi);
}

// Opening and closing play opposite states on the same four menu animators and on the panel. An
// animator added to one needs its counterpart in settingbutontersi, or it stays hidden or shown
// after the panel closes.
void Settings::settingbuton() {
  if (AdmobAds* a = host_.ads()) a->bannerac();
  host_.play_sound(MenuSound::click);
  if (f_.settingspanel) f_.settingspanel->shown();
  if (f_.panel2setting) f_.panel2setting->play("panel2settingsduzu");
  host_.play_state(MenuAnimator::main_panel, "girispaneltersi");
  host_.play_state(MenuAnimator::top_bar, "ustimagetersi");
  host_.play_state(MenuAnimator::next_button, "nextbuttontersi");
  host_.play_state(MenuAnimator::gift_button, "hediyebuttontersi");
}

void Settings::settingbutontersi() {
  if (AdmobAds* a = host_.ads()) a->bannerkapat();
  host_.play_sound(MenuSound::click);
  if (f_.settingspanel) f_.settingspanel->hidden();
  if (f_.panel2setting) f_.panel2setting->play("panel2settingstersi");
  host_.play_state(MenuAnimator::main_panel, "girispanelduzu");
  host_.play_state(MenuAnimator::top_bar, "ustimageduzu");
  host_.play_state(MenuAnimator::next_button, "nextbuttonduzu");
  host_.play_state(MenuAnimator::gift_button, "hediyebuttonduzu");
}

// Changes the volume only: with the music switched off, moving the slider stores a new level that
// is heard once musicopen lifts the mute.
void Settings::musicslider() {
  if (!f_.mSlider) return;
  const float v = f_.mSlider->value();
  if (AudioSource* music = host_.menu_music()) music->volume = v;
  profile::set(k::mSlider, v);
}

void Settings::soundslider() {
  if (!f_.sSlider) return;
  const float v = f_.sSlider->value();
  set_sound_volumes(v);
  profile::set(k::sSlider, v);
}

// Sounds the menu does not have are skipped.
void Settings::set_sound_volumes(float v) {
  for (MenuSound s : kMenuSounds)
    if (AudioSource* src = host_.menu_sound(s)) src->volume = v;
}

void Settings::mute_sounds(bool mute) {
  for (MenuSound s : kMenuSounds)
    if (AudioSource* src = host_.menu_sound(s)) src->mute = mute;
  // The argument is turned round here: this function takes "mute", while apply_menu_audio is told
  // whether the audio is on.
  game_settings::apply_menu_audio(!mute);
}

void Settings::musicopen() {
  if (AudioSource* music = host_.menu_music()) music->mute = false;
  profile::set(k::muzikacikmi, 1);
  if (f_.musicswitch) f_.musicswitch->set_on(true, false);
}

void Settings::musicclose() {
  if (AudioSource* music = host_.menu_music()) music->mute = true;
  profile::set(k::muzikacikmi, 0);
  if (f_.musicswitch) f_.musicswitch->set_on(false, false);
}

// The field, the profile, the sources and the switch on the panel change together here and in
// soundclose; leaving one out would let the panel show a state other than the one heard.
void Settings::soundopen() {
  f_.digersesler = true;
  profile::set(k::sesacikmi, 1);
  mute_sounds(false);
  if (f_.soundswitch) f_.soundswitch->set_on(true, false);
}

void Settings::soundclose() {
  f_.digersesler = false;
  profile::set(k::sesacikmi, 0);
  mute_sounds(true);
  if (f_.soundswitch) f_.soundswitch->set_on(false, false);
}

void Settings::graphicfast() {
  game_settings::set_graphics(false);
  show_quality(false);
}

void Settings::graphicgood() {
  game_settings::set_graphics(true);
  show_quality(true);
}

// Exactly one of the two choices is lit: good = true makes the good image orange and the fast one
// dark.
void Settings::show_quality(bool good) {
  if (f_.graphicfastimage) f_.graphicfastimage->color = good ? kChoiceOff : kIconOrange;
  if (f_.graphicgoodimage) f_.graphicgoodimage->color = good ? kIconOrange : kChoiceOff;
}

// A stored 1 means tilt and 0 touch. setup treats a missing value as tilt, so touch has to be
// written out as 0.
void Settings::acclerationbutton() {
  profile::set(k::kontrolsensor, 1);
  host_.play_sound(MenuSound::click);
  colour_icons(true, true);
}

void Settings::touchbutton() {
  profile::set(k::kontrolsensor, 0);
  host_.play_sound(MenuSound::click);
  colour_icons(false, true);
}

// chosen_now tells a press on the panel from the set-up. It matters only for tilt, whose icon
// becomes 241, 165, 0 after a press and 251, 165, 0 at set-up; touch has the same colours both
// ways.
void Settings::colour_icons(bool tilt, bool chosen_now) {
  if (tilt) {
    if (f_.touchimage) f_.touchimage->color = chosen_now ? kTouchIconAfterTilt : kIconWhite;
    if (f_.accimage) f_.accimage->color = chosen_now ? kTiltIconChosen : kIconOrange;
  } else {
    if (f_.touchimage) f_.touchimage->color = kIconOrange;
    if (f_.accimage) f_.accimage->color = kIconWhite;
  }
}

// Shows the flag and the name for kacincidil without switching the language, which is why setup
// can call it too.
void Settings::show_flag() {
  const int n = language_count();
  if (f_.kacincidil < 0 || f_.kacincidil >= n) return;  // a stored index from a longer list
  const size_t i = static_cast<size_t>(f_.kacincidil);
  if (f_.dilbutton)
    if (Image* img = f_.dilbutton->game_object().get<Image>()) img->set_sprite(f_.dilflags[i], 1.5f);
  if (f_.dilname && i < f_.dilcodes.size()) {
    // A code without a slot in the name table is shown as the bare code.
    const int slot = game_settings::language_slot(f_.dilcodes[i]);
    f_.dilname->set_text(slot >= 0 ? game_settings::kLanguageNames[static_cast<size_t>(slot)] : f_.dilcodes[i]);
  }
}

void Settings::switch_language() {
  // A negative position turns into a huge unsigned number, so the one comparison below rejects it
  // along with positions past the end of the list.
  const size_t i = static_cast<size_t>(f_.kacincidil);
  if (i < f_.dilcodes.size()) Localization::set_language(f_.dilcodes[i]);
}

void Settings::dilsaga() {
  const int n = language_count();
  // Without flags there is no position to step to, so the stored choice stays as it is.
  if (n == 0) return;
  f_.kacincidil = game_settings::next_language_slot(f_.kacincidil, n);
  switch_language();
  show_flag();
  // What is stored is the position, not the code. Reordering the flags or codes would make
  // existing profiles show another flag, so new languages belong at the end.
  profile::set(k::language, f_.kacincidil);
  dilayarla();
}

void Settings::dilsola() {
  const int n = language_count();
  if (n == 0) return;
  f_.kacincidil = game_settings::previous_language_slot(f_.kacincidil, n);
  switch_language();
  show_flag();
  profile::set(k::language, f_.kacincidil);
  dilayarla();
}

// Steps forward just as dilsaga does; only the order of flag and switch differs, and show_flag
// does not depend on the table's language.
void Settings::dilorta() {
  const int n = language_count();
  if (n == 0) return;
  f_.kacincidil = game_settings::next_language_slot(f_.kacincidil, n);
  show_flag();
  switch_language();
  profile::set(k::language, f_.kacincidil);
  dilayarla();
}

void Settings::dilayarla() {
  for (const LabelSlot& l : label_slots()) {
    const size_t slot = static_cast<size_t>(l.slot);
    // The layout may have fewer texts than the table names, or gaps among them; such slots are
    // passed over.
    if (slot >= f_.localizetextler.size() || !f_.localizetextler[slot]) continue;
    // The intro's prompt is "tap" on a phone; a desktop takes any key as well. The key
    // follows later language switches by itself too.
    const bool prompt = std::string_view(l.key) == "click_to_start";
    // Only the click_to_start entry is swapped, and only where the device is not handheld; the
    // others use their key from the table unchanged.
    f_.localizetextler[slot]->set_key(prompt && !Input::handheld() ? "press_any_key" : l.key);
  }
}

}  // namespace nl::game
