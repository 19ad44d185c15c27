// The player's game settings as both the menu and a run's pause panel read and change them:
// music and sound volumes and switches, graphics quality, the control scheme and the
// language, each kept in the profile under the game's keys. Changing one here stores it and
// applies it to the engine (quality level, the localisation table, the audio channels); the
// scene's own sound sources are the caller's (the menu sets its music and its six sounds).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace nl::game::game_settings {

// The languages of the selector, in its order, and the file of each (assets/i18n/<code>.po).
inline constexpr std::array<std::string_view, 7> kLanguageCodes{"en", "tr", "de", "es", "fr", "pt", "ru"};
inline constexpr int kLanguageCount = static_cast<int>(kLanguageCodes.size());
// The names players look for in the list, each in its own language.
inline constexpr std::array<std::string_view, 7> kLanguageNames{
    "English", "T\u00fcrk\u00e7e", "Deutsch", "Espa\u00f1ol", "Fran\u00e7ais", "Portugu\u00eas",
    "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"};

// A new profile's volumes: the menu's sources are built at these.
inline constexpr float kDefaultMusicVolume = 0.45f;
inline constexpr float kDefaultSoundVolume = 0.8f;

float music_volume();  // "mSlider", else the default
float sound_volume();  // "sSlider", else the default
bool music_on();       // "muzikacikmi", else on
bool sounds_on();      // "sesacikmi", else on
bool good_graphics();  // "goruntukalitesiiyimi", else good
bool tilt();           // "kontrolsensor" 1, or nothing stored (a run steers by tilt then)

void set_music_volume(float v);  // clamped to 0..1
void set_sound_volume(float v);
void set_music_on(bool on);
void set_sounds_on(bool on);
void set_graphics(bool good);  // the platform's quality level 1 / 0, and the store
void set_tilt(bool on);

// The engine's graphics quality level from the store (good when nothing is stored).
void apply_quality();
// The audio channels of a run: effects at the stored sound volume (full when none is
// stored; silent with sounds off), music likewise.
void apply_run_audio();
// At launch, before the first scene can play anything: the channels as a run sets them, so a
// player who switched sounds or music off hears nothing from the first frame on (the menu's
// set-up then puts its own, below).
void apply_launch_audio();
// The menu's channels: its sources carry the volumes themselves, so only the switch of the
// effects applies (the showroom's engine included).
void apply_menu_audio(bool sounds_on);

// The language selector: the slot of a code in kLanguageCodes, or -1.
int language_slot(std::string_view code);
// The slot of the language the localisation table shows now (0 when it is none of ours).
int current_language_slot();
// One step of the selector from `slot`, wrapping both ways over `count` entries.
int next_language_slot(int slot, int count);
int previous_language_slot(int slot, int count);
// Switches the localisation table to the slot's language (remembered by the table) and
// stores "language". False for a slot outside the list.
bool choose_language(int slot);

}  // namespace nl::game::game_settings
