// UIManagerMenu: the host side of the menu services (services/menu_host.h) and the
// reflected operations that forward to them.
#include "garage/UIManagerMenu.h"
#include "platform/core/game_object.h"
#include "platform/ui/animator.h"
#include "profile/profile_keys.h"

namespace nl::game {

// Turns a service's abstract choice into the animator held by this controller, so services need
// not know the field names. The result is null when the scene left that field unset.
Animator* UIManagerMenu::animator(MenuAnimator which) const {
  switch (which) {
    case MenuAnimator::main_panel: return anim;
    case MenuAnimator::top_bar: return anim2;
    // The next button is nextanim; nextbutton2, further down, is the city list's animator.
    case MenuAnimator::next_button: return nextanim;
    case MenuAnimator::gift_button: return hediyeanim;
    case MenuAnimator::back_button: return backbutonanim;
    case MenuAnimator::left_arrow: return solbutonsaga;
    case MenuAnimator::right_arrow: return sagbutonsola;
    case MenuAnimator::garage_buttons: return coloranim;
    case MenuAnimator::share_button: return sharebuttonanim;
    case MenuAnimator::share_panel: return sharebutton2anim;
    case MenuAnimator::city_list: return nextbutton2;
    case MenuAnimator::showroom_camera: return menukameraanim;
    case MenuAnimator::paint_panel: return renkanim;
    case MenuAnimator::reflection_slider: return reflectiveanim;
    case MenuAnimator::upgrades_panel: return manevraanim;
    case MenuAnimator::horn_panel: return kornaanim;
  }
  // Reached only for a value outside the enumerators. With no default label, a compiler can warn
  // when a new enumerator has no case.
  return nullptr;
}

void UIManagerMenu::play_state(MenuAnimator which, const char* state) {
  // An unset animator makes this a no-op, so services can ask for a clip without checking first.
  if (Animator* a = animator(which)) a->play(state);
}

// Works like animator(): the source may be null, which callers have to allow for.
AudioSource* UIManagerMenu::menu_sound(MenuSound sound) const {
  switch (sound) {
    case MenuSound::click: return clicksound;
    case MenuSound::cash: return cashsound;
    case MenuSound::error: return errorsound;
    case MenuSound::casino: return casinosound;
    case MenuSound::award1: return award1sound;
    case MenuSound::award2: return award2sound;
  }
  return nullptr;
}

// While the backdrop is active, main_screen_shown() is false, so a service that turns it on must
// turn it off again when it returns to the main screen.
void UIManagerMenu::show_backdrop(bool on) {
  if (haritaarkaplan) haritaarkaplan->set_active(on);
}

// Writes the profile entry and the cached copy together, as the navigation code does with 0 on
// opening the city list and 2 on going back. Changing only one would leave the running menu and
// the saved mode in disagreement.
void UIManagerMenu::set_mode(std::int32_t mode) {
  profile::set(profile::keys::multiplayeroyunmu, mode);
  multiplayeroyunmu = mode;
}

// --- Cities (services/city_launch).
void UIManagerMenu::mission_texts() { city_launch_.mission_texts(); }
void UIManagerMenu::apply_city_locks() { city_launch_.apply_city_locks(); }
// The city number is passed on unchanged and unchecked; any range check belongs to the service.
void UIManagerMenu::citybuttons(std::int32_t kacincisehir) { city_launch_.citybuttons(kacincisehir); }
void UIManagerMenu::startbutton() { city_launch_.startbutton(); }

// --- Videos and the get-money panel (services/menu_videos).
void UIManagerMenu::videoizle() { videos_.videoizle(); }
void UIManagerMenu::videoizle3000() { videos_.videoizle3000(); }
// Like its neighbours, this adds no state of its own: what a video pays for and when it counts as
// watched is decided in videos_.
void UIManagerMenu::ShowRewardedAd() { videos_.ShowRewardedAd(); }
void UIManagerMenu::videoizlendiadmobad() { videos_.videoizlendiadmobad(); }
void UIManagerMenu::videokapatildi() { videos_.videokapatildi(); }
void UIManagerMenu::paraalpanelac() { videos_.paraalpanelac(); }
void UIManagerMenu::paraalpanelkapat() { videos_.paraalpanelkapat(); }
void UIManagerMenu::paraalvideoizle() { videos_.paraalvideoizle(); }


// --- The rival race (services/rival_lobby).
void UIManagerMenu::multiplayerpanelac() { lobby_.multiplayerpanelac(); }
void UIManagerMenu::multiplayerbutton(std::int32_t hangimulti) { lobby_.multiplayerbutton(hangimulti); }
void UIManagerMenu::multiplayerbaslat() { lobby_.multiplayerbaslat(); }
// backbutton() also calls this while lobby_ is counting down, so it must keep working as the way
// to cancel the race, not just as a button handler.
void UIManagerMenu::multiplayerkontrol() { lobby_.multiplayerkontrol(); }
void UIManagerMenu::multiplayerbitir() { lobby_.multiplayerbitir(); }
void UIManagerMenu::multiplayerprogressiptal() { lobby_.multiplayerprogressiptal(); }
void UIManagerMenu::multiplayercarpi() { lobby_.multiplayercarpi(); }
void UIManagerMenu::multiplayerpanelitersi() { lobby_.multiplayerpanelitersi(); }

// Sets the three navigation flags without playing any clip, so the caller has to move the elements
// itself. With true they match what garagebutton() leaves on entering the garage (0, false, true);
// with false, what backbutton() leaves on the main screen (0, true, false). The next button and
// the city list choose their branch from these flags.
void UIManagerMenu::set_base_screen(bool garage) {
  hangimenu = 0;
  hanginext = !garage;
  hangiileri = garage;
}
// --- Settings and language (services/settings).
void UIManagerMenu::settingbuton() { settings_.settingbuton(); }
void UIManagerMenu::settingbutontersi() { settings_.settingbutontersi(); }
void UIManagerMenu::musicslider() { settings_.musicslider(); }
void UIManagerMenu::soundslider() { settings_.soundslider(); }
void UIManagerMenu::musicopen() { settings_.musicopen(); }
void UIManagerMenu::musicclose() { settings_.musicclose(); }
void UIManagerMenu::soundopen() { settings_.soundopen(); }
void UIManagerMenu::soundclose() { settings_.soundclose(); }
void UIManagerMenu::graphicfast() { settings_.graphicfast(); }
void UIManagerMenu::graphicgood() { settings_.graphicgood(); }
void UIManagerMenu::acclerationbutton() { settings_.acclerationbutton(); }
void UIManagerMenu::touchbutton() { settings_.touchbutton(); }
void UIManagerMenu::dilsaga() { settings_.dilsaga(); }
void UIManagerMenu::dilsola() { settings_.dilsola(); }
void UIManagerMenu::dilorta() { settings_.dilorta(); }
// The language handlers all go to the same settings_ object, so a choice made through one is seen
// by the others.
void UIManagerMenu::dilayarla() { settings_.dilayarla(); }

// --- The wheel of fortune, the daily and gift panels (services/daily_rewards).
void UIManagerMenu::sayim() { daily_.sayim(); }
void UIManagerMenu::zarbutton() { daily_.zarbutton(); }
void UIManagerMenu::gunlukgiristakemoney() { daily_.gunlukgiristakemoney(); }
void UIManagerMenu::gunlukgiris() { daily_.gunlukgiris(); }
void UIManagerMenu::gunlukgiristersi() { daily_.gunlukgiristersi(); }
// Forwards the panel's opening; the clips "hediyebuttonduzu" and "hediyebuttontersi" in the
// navigation code move the gift button itself and do not pass through here.
void UIManagerMenu::hediyebutton() { daily_.hediyebutton(); }
void UIManagerMenu::hediyebuttontersi() { daily_.hediyebuttontersi(); }
void UIManagerMenu::facebooklike() { daily_.facebooklike(); }
void UIManagerMenu::youtobebutton() { daily_.youtobebutton(); }
void UIManagerMenu::refresh() { daily_.refresh(); }

}  // namespace nl::game
