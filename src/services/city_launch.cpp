/*
 * Shows the next city's mission and the locks on the city list, then hands the chosen city over to
 * a driving scene. mission_texts() has to run before apply_city_locks(), because it loads the
 * highest open city that the locks are compared with. Both buttons store their choice through
 * launch() before they load the same loading scene.
 */
#include "services/city_launch.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"
#include "services/menu_host.h"
#include "services/reward_receiver.h"

namespace nl::game {

namespace {
constexpr int kDrivingLoadingScene = 8;
constexpr int kFirstDrivingScene = 3;
constexpr int kDrivingScenes = 5;

// Cities cycle through scenes 3 to 7: city 1 gives 4, city 4 gives 7 and city 5 wraps to 3.
int driving_scene_of(int city) { return city % kDrivingScenes + kFirstDrivingScene; }

// Asks the live manager when there is one, otherwise reads the shared tables with the same
// clamping: with 50 entries, city 60 reads index 49 and city 0 reads index 0.
int table_km(const AdmobAds* a, int city) {
  if (a) return a->bolumkmal(city);
  const LevelTables& t = level_tables();
  if (t.km.empty()) return 0;
  const int i = city < 1 ? 0 : (city > static_cast<int>(t.km.size()) ? static_cast<int>(t.km.size()) - 1 : city - 1);
  return t.km[static_cast<size_t>(i)];
}
int table_seconds(const AdmobAds* a, int city) {
  if (a) return a->bolumsureal(city);
  const LevelTables& t = level_tables();
  if (t.seconds.empty()) return 0;
  const int i =
      city < 1 ? 0 : (city > static_cast<int>(t.seconds.size()) ? static_cast<int>(t.seconds.size()) - 1 : city - 1);
  return t.seconds[static_cast<size_t>(i)];
}
}  // namespace

void CityLaunch::setup() {
  mission_texts();
  apply_city_locks();
}

std::string city_name_key(int city) {
  return "city_name_" + std::to_string(city < 1 ? 1 : (city > kNamedCities ? kNamedCities : city));
}

void CityLaunch::mission_texts() {
  if (profile::has(profile::keys::kacinciharitaacik)) {
    f_.kacinciharitaacik = profile::get(profile::keys::kacinciharitaacik);
    // The highest open city is not finished yet, so 3 open means 2 completed. With no stored value
    // this label is left as it was.
    if (f_.gpskacincisehir) f_.gpskacincisehir->set_text(std::to_string(f_.kacinciharitaacik - 1));
  }
  // Past the end of the tables the mission is the last city's: that is what a run there plays.
  const AdmobAds* a = AdmobAds::Instance;
  if (f_.gorevkonum) f_.gorevkonum->set_text(std::to_string(f_.kacinciharitaacik));
  if (f_.gorevisim) f_.gorevisim->set_key(city_name_key(f_.kacinciharitaacik));
  // Counts with their units' keys: a language switch on the settings panel rewrites them at once.
  if (f_.gorevyol) f_.gorevyol->set_count(table_km(a, f_.kacinciharitaacik), {}, "km_upper");
  if (f_.gorevsure) f_.gorevsure->set_count(table_seconds(a, f_.kacinciharitaacik), {}, "seconds_upper");
}

void CityLaunch::apply_city_locks() {
  // Icon i belongs to city i + 1 and shows only while that city is locked: with 3 open, icons 0 to
  // 2 are hidden.
  for (size_t i = 0; i < f_.sehirkilitleri.size(); ++i)
    if (f_.sehirkilitleri[i]) f_.sehirkilitleri[i]->set_active(static_cast<int>(i) + 1 > f_.kacinciharitaacik);
}

void CityLaunch::launch(int city) {
  namespace k = profile::keys;
  profile::set(k::kacincisehir, city);
  host_.play_sound(MenuSound::click);
  profile::set(k::kacinciaraba, host_.shown_car());
  // The scene loaded next is the loading screen, so the driving scene's number travels as a
  // profile value.
  profile::set(k::hangibolumyuklenecek, driving_scene_of(city));
  profile::set(k::kacinciharitaoynanan, city);
}

void CityLaunch::citybuttons(std::int32_t kacincisehir) {
  // A locked city returns before the mode, the reward route or the profile changes.
  if (f_.kacinciharitaacik < kacincisehir) {
    host_.play_sound(MenuSound::error);
    return;
  }
  host_.set_mode(0);
  if (AdmobAds* a = host_.ads()) {
    a->bolumayarla(kRewardRouteDriving);
    a->bannerac();
  }
  launch(kacincisehir);
  Engine::current().scenes().load_scene_async(kDrivingLoadingScene);
}

void CityLaunch::startbutton() {
  const int n = f_.kacinciharitaacik;
  AdmobAds* a = host_.ads();
  if (a) a->bolumayarla(kRewardRouteDriving);
  host_.set_mode(0);
  launch(n);
  if (a) a->bannerac();
  Engine::current().scenes().load_scene_async(kDrivingLoadingScene);
}

}  // namespace nl::game
