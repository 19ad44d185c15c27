// DailyRewards: the daily panel, the gift panel and the two one-time social rewards.
#include "build_settings.h"
#include "platform/core/game_object.h"
#include "platform/share/links.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"
#include "services/daily_rewards.h"
#include "services/menu_host.h"
#include "services/menu_videos.h"

namespace nl::game {

namespace {

void interactable(Button* b, bool on) {
  if (b) b->set_interactable(on);
}
void play(Animator* a, const char* state) {
  if (a) a->play(state);
}

// The social page opens in its app when the phone has it, otherwise on the web. A desktop
// has no such app, so the web form is the one this build opens.
const char* social_page_link() { return build::link_social_web; }

}  // namespace

void DailyRewards::gunlukgiris() {
  host_.play_state(MenuAnimator::main_panel, "girispaneltersi");
  host_.play_state(MenuAnimator::top_bar, "ustimagetersi");
  host_.play_state(MenuAnimator::next_button, "nextbuttontersi");
  play(f_.gunlukgirisanim, "gunlukgiristersi");
  host_.play_state(MenuAnimator::gift_button, "hediyebuttontersi");
  play(f_.gunlukpanelanim, "gunlukpanelduzu");
}

void DailyRewards::gunlukgiristersi() {
  play(f_.gunlukpanelanim, "gunlukpaneltersi");
  host_.play_state(MenuAnimator::main_panel, "girispanelduzu");
  host_.play_state(MenuAnimator::top_bar, "ustimageduzu");
  host_.play_state(MenuAnimator::next_button, "nextbuttonduzu");
  play(f_.gunlukgirisanim, "gunlukgirisduzu");
  host_.play_state(MenuAnimator::gift_button, "hediyebuttonduzu");
}

void DailyRewards::hediyebutton() {
  namespace k = profile::keys;
  AdmobAds* a = host_.ads();
  if (a) a->bannerac();
  host_.play_sound(MenuSound::click);
  host_.play_state(MenuAnimator::main_panel, "girispaneltersi");
  host_.play_state(MenuAnimator::next_button, "nextbuttontersi");
  host_.play_state(MenuAnimator::gift_button, "hediyebuttontersi");
  play(f_.hediyepanelianim, "hediyepaneliduzu");
  interactable(videos_.hediyevideobutton, a && a->rewardedhazirmi() && videos_.videoreklambikere);
  if (!profile::has(k::facebookbutton)) interactable(f_.facebookbutton, true);
  if (!profile::has(k::youtubebutton)) interactable(f_.youtubebutton, true);
}

void DailyRewards::hediyebuttontersi() {
  if (AdmobAds* a = host_.ads()) a->bannerkapat();
  host_.play_sound(MenuSound::click);
  host_.play_state(MenuAnimator::main_panel, "girispanelduzu");
  host_.play_state(MenuAnimator::next_button, "nextbuttonduzu");
  host_.play_state(MenuAnimator::gift_button, "hediyebuttonduzu");
  play(f_.hediyepanelianim, "hediyepanelitersi");
}

// Each social reward pays once per profile: the stored latch is checked here as well as
// by the button, so no second way in (a key, a script) pays it again.
void DailyRewards::facebooklike() {
  namespace k = profile::keys;
  share::open_link(social_page_link());
  const bool taken = profile::has(k::facebookbutton);
  profile::set(k::facebookbutton, 1);
  interactable(f_.facebookbutton, false);
  if (!taken) host_.add_money(kSocialPageReward);
}

void DailyRewards::youtobebutton() {
  namespace k = profile::keys;
  const bool taken = profile::has(k::youtubebutton);
  profile::set(k::youtubebutton, 1);
  interactable(f_.youtubebutton, false);
  if (!taken) host_.add_money(kVideoChannelReward);
  share::open_link(build::link_video);
}

void DailyRewards::refresh() { host_.play_sound(MenuSound::click); }

}  // namespace nl::game
