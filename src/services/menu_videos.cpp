/*
 * Runs the menu's video offers through the field block shared with the controller. A starting
 * method records what is being watched there and asks the ads manager for the video;
 * videoizlendiadmobad() later reads that record to choose between a car and money. The paid count
 * lives in the profile, and setup() must load it before a reward adds to it. The panel's three
 * openers share open_panel(), which picks the title and either the offer or a reason.
 */
#include "services/menu_videos.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/i18n/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/money.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"
#include "services/menu_host.h"

namespace nl::game {

namespace {
constexpr int kVideosForCar14 = 100;
constexpr int kVideoCar = 14;
constexpr int kMenuLoadingScene = 1;

void show(GameObject* o, bool on) {
  if (o) o->set_active(on);
}
void interactable(Button* b, bool on) {
  if (b) b->set_interactable(on);
}
}  // namespace

void MenuVideos::setup() {
  namespace k = profile::keys;
  if (profile::has(k::kacvideo)) {
    f_.kacvideoizlendi = profile::get(k::kacvideo);
    if (f_.textvideoust) f_.textvideoust->set_text(std::to_string(f_.kacvideoizlendi));
    // True from 100 on, so the car is granted again at each set-up, while the reward below acts
    // only on reaching exactly 100.
    if (f_.kacvideoizlendi > kVideosForCar14 - 1) host_.unlock_car(kVideoCar);
  } else {
    // Creates the key with zero, leaving the counter's text as the scene made it.
    profile::set(k::kacvideo, 0);
  }
}

void MenuVideos::videoizle() {
  f_.hangivideoizlendi = 1;
  f_.arabavideosumuizlendi = false;
  ShowRewardedAd();
}

// The 3 is a multiplier: the reward pays 3 x 1000.
void MenuVideos::videoizle3000() {
  f_.hangivideoizlendi = 3;
  f_.arabavideosumuizlendi = false;
  ShowRewardedAd();
}

void MenuVideos::ShowRewardedAd() {
  if (AdmobAds* a = host_.ads()) a->rewardedgoster();
}

void MenuVideos::videoizlendiadmobad() {
  // The car unlock replaces the whole money path, so such a video is not counted towards car 14.
  if (f_.arabavideosumuizlendi) {
    host_.unlock_shown_car();
    return;
  }
  f_.videoreklambikere = false;
  show(f_.menuvideobuttongercek, false);
  interactable(f_.paraalvideobutton, false);
  interactable(f_.hediyevideobutton, false);
  host_.add_money(f_.hangivideoizlendi * kMoneyPerVideoKind);
  host_.play_sound(MenuSound::award1);
  // The saturating sum holds the counter at its limit instead of wrapping to a negative number.
  f_.kacvideoizlendi = profile::saturating_add(f_.kacvideoizlendi, 1);
  if (f_.textvideoust) f_.textvideoust->set_text(std::to_string(f_.kacvideoizlendi));
  // Stored before the scene load below, because setup() takes the counter from the profile and not
  // from these fields.
  profile::set(profile::keys::kacvideo, f_.kacvideoizlendi);
  if (f_.kacvideoizlendi == kVideosForCar14) {
    host_.unlock_car(kVideoCar);
    Engine::current().scenes().load_scene_async(kMenuLoadingScene);
  }
}

void MenuVideos::videokapatildi() {
  f_.videoreklambikere = false;
  show(f_.menuvideobuttongercek, false);
  show(f_.menuvideobutton, false);
  interactable(f_.paraalvideobutton, false);
  interactable(f_.hediyevideobutton, false);
}

void MenuVideos::paraalpanelac() { open_panel("get_money", nullptr, 0); }

void MenuVideos::open_short_of_money() { open_panel("not_enough_money", nullptr, 0); }

// The reason key hides the money offer, as coins would not open this car.
void MenuVideos::open_cities_needed(int more_cities) { open_panel("car_locked", "cities_to_unlock", more_cities); }

// A null reason_key shows the offer and hides the reason line; a given one does the opposite. Both
// are set on each opening, so nothing from the previous one remains, and n matters only with a
// reason.
void MenuVideos::open_panel(const char* title_key, const char* reason_key, int n) {
  host_.play_sound(MenuSound::click);
  host_.show_backdrop(true);
  show(f_.paraalpanel, true);
  if (f_.paraalbaslik) f_.paraalbaslik->set_key(title_key);
  show(f_.paraalteklif, reason_key == nullptr);
  if (f_.paraalneden) {
    show(&f_.paraalneden->game_object(), reason_key != nullptr);
    if (reason_key) {
      std::string t = Localization::text(reason_key);
      // The 3 is the length of "{n}": with n = 4 those characters become "4", and a text without
      // them is shown unchanged.
      if (const size_t at = t.find("{n}"); at != std::string::npos) t.replace(at, 3, format_count(n));
      f_.paraalneden->set_text(t);
    }
  }
  const AdmobAds* a = host_.ads();
  // Decided at the moment of opening, so a video that becomes ready later does not enable the
  // button until the panel is opened again.
  interactable(f_.paraalvideobutton, a && a->rewardedhazirmi() && f_.videoreklambikere);
}

void MenuVideos::paraalpanelkapat() {
  host_.play_sound(MenuSound::click);
  // The backdrop stays while the city list it also serves is open.
  if (!host_.city_list_open()) host_.show_backdrop(false);
  show(f_.paraalpanel, false);
}

void MenuVideos::paraalvideoizle() {
  host_.play_sound(MenuSound::click);
  f_.arabavideosumuizlendi = false;
  ShowRewardedAd();
}

}  // namespace nl::game
