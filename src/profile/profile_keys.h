// Every key the game keeps in the preferences store, with the kind of value it holds.
// Game code names keys only through these constants, so a typo is a compile error and the
// kind of a key cannot drift between the scene that writes it and the one that reads it.
//
//   profile::set(keys::money, profile::get(keys::money) + 500);
//   if (profile::has(keys::kacinciharitaacik)) ...
//   profile::set_text(profile::colour_key(3), "00100000");
//
// The two key families ("aracrenkleri" + car number, "kacincikademe" + car index) are made
// by colour_key() and upgrade_steps_key(); their encodings are in profile/encodings.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nl::game::profile {

enum class Kind { integer, real, text };

template <Kind K>
struct Key {
  static constexpr Kind kind = K;
  std::string_view name;
};
using IntKey = Key<Kind::integer>;
using FloatKey = Key<Kind::real>;
using TextKey = Key<Kind::text>;

namespace keys {
// Money and progress.
inline constexpr IntKey money{"money"};                           // signed, the player's money
inline constexpr IntKey kacinciharitaacik{"kacinciharitaacik"};   // highest unlocked city, 1-based
inline constexpr IntKey topspeed{"topspeed"};                     // best top speed, km/h
inline constexpr TextKey hangiarabalaracik{"hangiarabalaracik"};  // car ownership digits
inline constexpr TextKey kayitlidegerler{"kayitlidegerler"};      // 108 upgrade value digits
inline constexpr IntKey arabarengi{"arabarengi"};                 // colour number 1..9
inline constexpr IntKey kacvideo{"kacvideo"};                     // paid rewarded videos
inline constexpr IntKey kacwheelfortune{"kacwheelfortune"};       // wheel spins
inline constexpr TextKey eskisistemsaati{"eskisistemsaati"};      // "HH:mm:ss"
inline constexpr TextKey eskisistemtarihi{"eskisistemtarihi"};    // "MM/dd/yyyy"

// Hand-over between the menu and the driving scenes.
inline constexpr IntKey multiplayeroyunmu{"multiplayeroyunmu"};        // mode 0,1,2,3,5
inline constexpr IntKey kacinciaraba{"kacinciaraba"};                  // car number of the next run
inline constexpr IntKey kacinciharitaoynanan{"kacinciharitaoynanan"};  // city being played
inline constexpr IntKey kacincisehir{"kacincisehir"};                  // city of the last city run
inline constexpr IntKey hangibolumyuklenecek{"hangibolumyuklenecek"};  // driving scene 3..7
inline constexpr IntKey hangimulti{"hangimulti"};                      // rival stake / 1000
inline constexpr IntKey multiplayerrakip{"multiplayerrakip"};          // rival source: 1 network, 2 own best run, 3 paced
inline constexpr TextKey rivalhost{"rivalhost"};                        // settings: HOST[:PORT] to look for rivals at
inline constexpr IntKey multiplayerrakiparaba{"multiplayerrakiparaba"};  // the paced rival's car number
inline constexpr IntKey kacinciskybox{"kacinciskybox"};                // last environment preset 3|4

// Launch bookkeeping.
inline constexpr IntKey menukacincigiris{"menukacincigiris"};  // menu entries so far
inline constexpr IntKey starttobeginmi{"starttobeginmi"};      // 1 at start, 2 once the menu ran

// Settings.
inline constexpr IntKey kontrolsensor{"kontrolsensor"};                // 0 buttons, 1 tilt
inline constexpr IntKey language{"language"};                          // index into the menu's language list
inline constexpr FloatKey mSlider{"mSlider"};                          // music volume 0..1
inline constexpr FloatKey sSlider{"sSlider"};                          // sound volume 0..1
inline constexpr IntKey muzikacikmi{"muzikacikmi"};                    // 1 music on
inline constexpr IntKey sesacikmi{"sesacikmi"};                        // 1 sounds on
inline constexpr IntKey goruntukalitesiiyimi{"goruntukalitesiiyimi"};  // 1 good graphics

// One-time flags: only their presence counts.
inline constexpr IntKey rateyapildimi{"rateyapildimi"};
inline constexpr IntKey facebookbutton{"facebookbutton"};
inline constexpr IntKey youtubebutton{"youtubebutton"};

// The two families.
inline constexpr std::string_view aracrenkleri_prefix = "aracrenkleri";    // + car number 1..18
inline constexpr std::string_view kacincikademe_prefix = "kacincikademe";  // + car index 0..17
}  // namespace keys

// "aracrenkleri3" belongs to car 3.
std::string colour_key(int car_number);
// "kacincikademe3" belongs to car 4 (index 3).
std::string upgrade_steps_key(int car_index);

// The fixed keys, for tools and tests (the two families are not listed).
struct KeyInfo {
  std::string_view name;
  Kind kind;
};
const std::array<KeyInfo, 32>& all_keys();
// The kind of any key the game uses, families included; false for an unknown key.
bool kind_of(std::string_view key, Kind& out);

// Typed access over nl::Prefs. An absent key reads 0, 0.0 or "".
bool has(std::string_view key);
template <Kind K>
bool has(const Key<K>& key) {
  return has(key.name);
}
std::int32_t get(IntKey key);
float get(FloatKey key);
std::string get(TextKey key);
// The stored value when present, else the fallback (the "when absent" of each reader).
std::int32_t get_or(IntKey key, std::int32_t fallback);
float get_or(FloatKey key, float fallback);
void set(IntKey key, std::int32_t value);
void set(FloatKey key, float value);
void set(TextKey key, std::string_view value);
// Writes the value only when the key is absent; true when it wrote.
bool set_if_absent(IntKey key, std::int32_t value);

// The family keys are texts.
std::string get_text(std::string_view key);
void set_text(std::string_view key, std::string_view value);

}  // namespace nl::game::profile
