// UIManagerMenu: the menu's rewarded videos (money or the car-2 unlock), the reward the ads
// manager hands to the menu, the video counter with car 14 at 100, and the get-money panel.
#include <limits>
#include <string>

#include "garage/UIManagerMenu.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"

namespace nl::game {

namespace {
constexpr int kMoneyPerVideoKind = 1000;
constexpr int kVideosForCar14 = 100;
constexpr int kMenuLoadingScene = 1;

void show(GameObject* o, bool on) {
  if (o) o->set_active(on);
}
void interactable(Button* b, bool on) {
  if (b) b->set_interactable(on);
}
}  // namespace

// The kind and the flag are set before the ad is asked for, because videoizlendiadmobad() reads
// both when the reward arrives.
void UIManagerMenu::videoizle() {
  hangivideoizlendi = 1;
  arabavideosumuizlendi = false;
  ShowRewardedAd();
}

void UIManagerMenu::videoizle3000() {
  hangivideoizlendi = 3;
  arabavideosumuizlendi = false;
  ShowRewardedAd();
}

// Without an ads manager nothing is shown and no reward follows from here.
void UIManagerMenu::ShowRewardedAd() {
  if (AdmobAds* a = ads()) a->rewardedgoster();
}

void UIManagerMenu::videoizlendiadmobad() {
  // A car video ends here: no money, no count, and the video buttons keep their state.
  if (arabavideosumuizlendi) {
    unlock_shown_car();
    return;
  }
  videoreklambikere = false;
  show(menuvideobuttongercek, false);
  interactable(paraalvideobutton, false);
  interactable(hediyevideobutton, false);
  // Kind 1 pays 1 x 1000 and kind 3 pays 3 x 1000.
  moneydatabase(hangivideoizlendi * kMoneyPerVideoKind);
  awardcal();
  // Stops at the largest value, since a signed overflow would be undefined.
  if (kacvideoizlendi < std::numeric_limits<std::int32_t>::max()) ++kacvideoizlendi;
  if (textvideoust) textvideoust->set_text(std::to_string(kacvideoizlendi));
  profile::set(profile::keys::kacvideo, kacvideoizlendi);
  // Equality makes the step from 99 to 100 the one that unlocks and reloads; at 101 neither
  // happens again.
  if (kacvideoizlendi == kVideosForCar14) {
    unlock_car14();
    Engine::current().scenes().load_scene_async(kMenuLoadingScene);
  }
}

// Withdraws the offer without paying, and unlike the reward also hides menuvideobutton.
void UIManagerMenu::videokapatildi() {
  videoreklambikere = false;
  show(menuvideobuttongercek, false);
  show(menuvideobutton, false);
  interactable(paraalvideobutton, false);
  interactable(hediyevideobutton, false);
}

void UIManagerMenu::paraalpanelac() {
  clickcal();
  show(haritaarkaplan, true);
  show(paraalpanel, true);
  AdmobAds* a = ads();
  // Needs a manager, a ready video and the offer still open; once a money video has paid,
  // videoreklambikere keeps the button off.
  interactable(paraalvideobutton, a && a->rewardedhazirmi() && videoreklambikere);
}

void UIManagerMenu::paraalpanelkapat() {
  clickcal();
  // The backdrop stays while the city list it also serves is open.
  if (hangimenu != 1) show(haritaarkaplan, false);
  show(paraalpanel, false);
}

void UIManagerMenu::paraalvideoizle() {
  clickcal();
  // Clears a flag left by a car video, so this reward takes the money branch.
  arabavideosumuizlendi = false;
  ShowRewardedAd();
}

}  // namespace nl::game
