/*
 * Typed access to the preferences store, together with the list of key names and their kinds. The
 * accessors hand a key's name straight to Prefs and keep no copy, so reads and writes go to the
 * store on each call. Kind lookup tries the fixed table first and then parses the name as a member
 * of one of the two numbered families.
 */
#include "profile/profile_keys.h"

#include "platform/prefs/prefs.h"

namespace nl::game::profile {

// The number is not range checked: 19 yields "aracrenkleri19", which kind_of does not recognise.
std::string colour_key(int car_number) {
  std::string k(keys::aracrenkleri_prefix);
  k += std::to_string(car_number);
  return k;
}

std::string upgrade_steps_key(int car_index) {
  std::string k(keys::kacincikademe_prefix);
  k += std::to_string(car_index);
  return k;
}

// Kinds are written by hand here, so each must match the type of its constant in the header. A new
// key also needs the array size raised in the declaration and the definition.
const std::array<KeyInfo, 32>& all_keys() {
  using namespace keys;
  static const std::array<KeyInfo, 32> list = {{
      {money.name, Kind::integer},
      {kacinciharitaacik.name, Kind::integer},
      {topspeed.name, Kind::integer},
      {hangiarabalaracik.name, Kind::text},
      {kayitlidegerler.name, Kind::text},
      {arabarengi.name, Kind::integer},
      {kacvideo.name, Kind::integer},
      {kacwheelfortune.name, Kind::integer},
      {eskisistemsaati.name, Kind::text},
      {eskisistemtarihi.name, Kind::text},
      {multiplayeroyunmu.name, Kind::integer},
      {kacinciaraba.name, Kind::integer},
      {kacinciharitaoynanan.name, Kind::integer},
      {kacincisehir.name, Kind::integer},
      {hangibolumyuklenecek.name, Kind::integer},
      {hangimulti.name, Kind::integer},
      {multiplayerrakip.name, Kind::integer},
      {multiplayerrakiparaba.name, Kind::integer},
      {rivalhost.name, Kind::text},
      {kacinciskybox.name, Kind::integer},
      {menukacincigiris.name, Kind::integer},
      {starttobeginmi.name, Kind::integer},
      {kontrolsensor.name, Kind::integer},
      {language.name, Kind::integer},
      {mSlider.name, Kind::real},
      {sSlider.name, Kind::real},
      {muzikacikmi.name, Kind::integer},
      {sesacikmi.name, Kind::integer},
      {goruntukalitesiiyimi.name, Kind::integer},
      {rateyapildimi.name, Kind::integer},
      {facebookbutton.name, Kind::integer},
      {youtubebutton.name, Kind::integer},
  }};
  return list;
}

namespace {
// "aracrenkleri7" -> 7; -1 unless the rest is a decimal number in [lo, hi] without a leading zero.
int family_number(std::string_view key, std::string_view prefix, int lo, int hi) {
  // A bare prefix has to fail here: with no digits the loop would leave n at 0, a valid index for
  // kacincikademe.
  if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return -1;
  std::string_view rest = key.substr(prefix.size());
  // Two digits at most keep n below 100, so it cannot overflow. "07" is refused because the key
  // builders never write a leading zero, while a lone "0" passes.
  if (rest.size() > 2 || (rest.size() > 1 && rest[0] == '0')) return -1;
  int n = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= lo && n <= hi ? n : -1;
}
}  // namespace

bool kind_of(std::string_view key, Kind& out) {
  for (const auto& k : all_keys())
    if (k.name == key) {
      out = k.kind;
      return true;
    }
  // Colours count cars from 1 and upgrade steps from 0, hence the different ranges. Index 0 is a
  // valid match, so the test is >= 0.
  if (family_number(key, keys::aracrenkleri_prefix, 1, 18) >= 0 ||
      family_number(key, keys::kacincikademe_prefix, 0, 17) >= 0) {
    out = Kind::text;
    return true;
  }
  // An unknown key leaves out untouched.
  return false;
}

bool has(std::string_view key) { return Prefs::has_key(key); }
std::int32_t get(IntKey key) { return Prefs::get_int(key.name); }
float get(FloatKey key) { return Prefs::get_float(key.name); }
std::string get(TextKey key) { return Prefs::get_string(key.name); }
// Presence decides, not the value: a stored 0 is returned as 0, not as the fallback.
std::int32_t get_or(IntKey key, std::int32_t fallback) {
  return Prefs::has_key(key.name) ? Prefs::get_int(key.name) : fallback;
}
float get_or(FloatKey key, float fallback) { return Prefs::has_key(key.name) ? Prefs::get_float(key.name) : fallback; }
void set(IntKey key, std::int32_t value) { Prefs::set_int(key.name, value); }
void set(FloatKey key, float value) { Prefs::set_float(key.name, value); }
void set(TextKey key, std::string_view value) { Prefs::set_string(key.name, value); }
bool set_if_absent(IntKey key, std::int32_t value) {
  if (Prefs::has_key(key.name)) return false;
  Prefs::set_int(key.name, value);
  return true;
}
std::string get_text(std::string_view key) { return Prefs::get_string(key); }
void set_text(std::string_view key, std::string_view value) { Prefs::set_string(key, value); }

}  // namespace nl::game::profile
