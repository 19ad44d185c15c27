/*
 * The getters read the profile and fall back to a default when a key is missing, so an empty
 * profile needs no set-up. The volume, switch and tilt setters only store; a new volume or switch
 * reaches the engine's channels when an apply function next runs, while graphics and language take
 * effect at once. A run and the menu mix the same two channels differently, and the apply call
 * made last wins.
 */
#include "services/game_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/i18n/localization.h"
#include "platform/render/quality.h"
#include "profile/profile_keys.h"

namespace nl::game::game_settings {

namespace k = profile::keys;

namespace {

// The finite test comes first because std::clamp hands a NaN back unchanged. A stored 1.7 reads as
// 1, a stored NaN as the fallback.
float volume_or(profile::FloatKey key, float fallback) {
  if (!profile::has(key)) return fallback;
  const float v = profile::get(key);
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
}

float clamp_volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

float music_volume() { return volume_or(k::mSlider, kDefaultMusicVolume); }
float sound_volume() { return volume_or(k::sSlider, kDefaultSoundVolume); }
// Only a stored 0 means off; a missing key or another number means on. The three switches below
// read the same way.
bool music_on() { return !profile::has(k::muzikacikmi) || profile::get(k::muzikacikmi) != 0; }
bool sounds_on() { return !profile::has(k::sesacikmi) || profile::get(k::sesacikmi) != 0; }
bool good_graphics() { return !profile::has(k::goruntukalitesiiyimi) || profile::get(k::goruntukalitesiiyimi) != 0; }
bool tilt() { return !profile::has(k::kontrolsensor) || profile::get(k::kontrolsensor) != 0; }

void set_music_volume(float v) { profile::set(k::mSlider, clamp_volume(v)); }
void set_sound_volume(float v) { profile::set(k::sSlider, clamp_volume(v)); }
void set_music_on(bool on) { profile::set(k::muzikacikmi, on ? 1 : 0); }
void set_sounds_on(bool on) { profile::set(k::sesacikmi, on ? 1 : 0); }
void set_graphics(bool good) {
  QualitySettings::set_level(good ? 1 : 0);
  profile::set(k::goruntukalitesiiyimi, good ? 1 : 0);
}
void set_tilt(bool on) { profile::set(k::kontrolsensor, on ? 1 : 0); }

void apply_quality() { QualitySettings::set_level(good_graphics() ? 1 : 0); }

void apply_run_audio() {
  AudioSystem* a = AudioSystem::current();
  if (!a) return;
  // A run's sounds were mixed at full level: the sliders scale them only once moved.
  a->set_channel_volume(AudioChannel::effects, sounds_on() ? volume_or(k::sSlider, 1.0f) : 0.0f);
  a->set_channel_volume(AudioChannel::music, music_on() ? volume_or(k::mSlider, 1.0f) : 0.0f);
}

void apply_launch_audio() { apply_run_audio(); }

void apply_menu_audio(bool on) {
  AudioSystem* a = AudioSystem::current();
  if (!a) return;
  a->set_channel_volume(AudioChannel::effects, on ? 1.0f : 0.0f);
  a->set_channel_volume(AudioChannel::music, 1.0f);
}

int language_slot(std::string_view code) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kLanguageCodes[static_cast<size_t>(i)] == code) return i;
  return -1;
}

int current_language_slot() { return std::max(0, language_slot(Localization::language())); }

// With 7 entries, slot 6 wraps to 0, and the -1 of an unknown code also steps to 0.
int next_language_slot(int slot, int count) {
  if (count <= 0) return 0;
  return slot < count - 1 ? std::max(0, slot + 1) : 0;
}

// With 7 entries, slot 0 wraps to 6, and a slot past the end, such as 9, is cut to 7 first and
// lands on 6.
int previous_language_slot(int slot, int count) {
  if (count <= 0) return 0;
  return slot < 1 ? count - 1 : std::min(slot, count) - 1;
}

bool choose_language(int slot) {
  if (slot < 0 || slot >= kLanguageCount) return false;
  Localization::set_language(kLanguageCodes[static_cast<size_t>(slot)]);
  // The slot number is stored, not the code, so reordering kLanguageCodes changes what a stored
  // value means.
  profile::set(k::language, slot);
  return true;
}

}  // namespace nl::game::game_settings
