// UIManagerMenu: the mission texts for the next city, the city list's locks and the two
// launches. A launch writes the hand-over keys and goes through the driving loading screen.
#include <string>

#include "garage/UIManagerMenu.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"

namespace nl::game {

namespace {
constexpr int kDrivingLoadingScene = 8;
constexpr int kFirstDrivingScene = 3;
constexpr int kDrivingScenes = 5;
constexpr int kRouteDriving = 0;

int driving_scene_of(int city) { return city % kDrivingScenes + kFirstDrivingScene; }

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

void launch(UIManagerMenu& m, int city) {
  namespace k = profile::keys;
  profile::set(k::kacincisehir, city);
  m.clickcal();
  profile::set(k::kacinciaraba, UIManagerMenu::hangiaraba);
  profile::set(k::hangibolumyuklenecek, driving_scene_of(city));
  profile::set(k::kacinciharitaoynanan, city);
}
}  // namespace

void UIManagerMenu::mission_texts() {
  if (profile::has(profile::keys::kacinciharitaacik)) {
    kacinciharitaacik = profile::get(profile::keys::kacinciharitaacik);
    if (gpskacincisehir) gpskacincisehir->set_text(std::to_string(kacinciharitaacik - 1));
  }
  // Past the end of the tables the mission is the last city's: that is what a run there plays.
  const AdmobAds* a = AdmobAds::Instance;
  if (gorevkonum) gorevkonum->set_text(std::to_string(kacinciharitaacik));
  if (gorevyol) gorevyol->set_text(std::to_string(table_km(a, kacinciharitaacik)) + " KM");
  if (gorevsure) gorevsure->set_text(std::to_string(table_seconds(a, kacinciharitaacik)) + " SECONDS");
}

void UIManagerMenu::apply_city_locks() {
  for (size_t i = 0; i < sehirkilitleri.size(); ++i)
    if (sehirkilitleri[i]) sehirkilitleri[i]->set_active(static_cast<int>(i) + 1 > kacinciharitaacik);
}

void UIManagerMenu::citybuttons(std::int32_t kacincisehir) {
  if (kacinciharitaacik < kacincisehir) {
    error_sound_only();
    return;
  }
  profile::set(profile::keys::multiplayeroyunmu, 0);
  multiplayeroyunmu = 0;
  AdmobAds* a = ads();
  if (a) {
    a->bolumayarla(kRouteDriving);
    a->bannerac();
  }
  launch(*this, kacincisehir);
  Engine::current().scenes().load_scene_async(kDrivingLoadingScene);
}

void UIManagerMenu::startbutton() {
  const int n = kacinciharitaacik;
  AdmobAds* a = ads();
  if (a) a->bolumayarla(kRouteDriving);
  profile::set(profile::keys::multiplayeroyunmu, 0);
  multiplayeroyunmu = 0;
  launch(*this, n);
  if (a) a->bannerac();
  Engine::current().scenes().load_scene_async(kDrivingLoadingScene);
}

}  // namespace nl::game
