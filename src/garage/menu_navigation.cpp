// UIManagerMenu: moving between the menu's screens. Every step is a named state played on
// an element's animator or an object shown or hidden; the clips are the scene's.
#include "garage/UIManagerMenu.h"
#include "garage/clicksolsag.h"
#include "platform/core/game_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"

namespace nl::game {

namespace {
// These three helpers skip null, so an element left unset in the scene drops out of a transition
// without stopping the other steps.
void play(Animator* a, const char* state) {
  if (a) a->play(state);
}
void show(GameObject* o, bool on) {
  if (o) o->set_active(on);
}
void interactable(Button* b, bool on) {
  if (b) b->set_interactable(on);
}
}  // namespace

void UIManagerMenu::show_garage_video_button() { show(menuvideobutton, true); }

void UIManagerMenu::hide_video_buttons() {
  show(menuvideobutton, false);
  show(menuvideobuttongercek, false);
}

// sonmenu names the open sub-panel: 1 is the colours with the reflection slider, 2 is manevraanim,
// 3 is kornaanim. It goes back to 0 here, so a second call plays nothing.
void UIManagerMenu::close_sub_panel() {
  if (sonmenu == 3) {
    play(kornaanim, "kornatersi");
  } else if (sonmenu == 2) {
    play(manevraanim, "manevratersi");
  } else if (sonmenu == 1) {
    play(renkanim, "renklertersi");
    play(reflectiveanim, "reflectivetersi");
  }
  sonmenu = 0;
}

// The clips for coming back to the garage, used by backbutton() from both the share panel and the
// city list. It leaves hanginext and hangiileri alone, as they already describe the garage.
void UIManagerMenu::garage_buttons_in() {
  hangimenu = 0;
  play(solbutonsaga, "solbutonsagaduzu");
  play(sagbutonsola, "sagbutonsoladuzu");
  play(coloranim, "colorbuttonduzu");
  play(sharebuttonanim, "sharebuttonduzu");
  play(nextanim, "nextbuttonduzu");
}

void UIManagerMenu::pass_intro() {
  show(supercarlogo, false);
  show(touchtostart, false);
  play(anim, "girispanelduzu");
  play(anim2, "ustimageduzu");
  play(nextanim, "nextbuttonduzu");
  play(hediyeanim, "hediyebuttonduzu");
  // main_screen_shown() reports false until this is 1.
  bikeregirismenu = 1;
}

// One button with two jobs, told apart by hangiileri: the first press moves from the main screen
// into the garage, the next one goes on to the city list.
void UIManagerMenu::garagebutton() {
  if (!hangiileri) {
    show_garage_video_button();
    interactable(solbuton, false);
    interactable(sagbuton, true);
    // Records that the garage is the screen below, so bolumegirisdeneme() clears the garage's
    // buttons and backbutton() later returns here.
    hanginext = false;
    hangimenu = 0;
    clickcal();
    play(solbutonsaga, "solbutonsagaduzu");
    play(sagbutonsola, "sagbutonsoladuzu");
    play(coloranim, "colorbuttonduzu");
    play(anim, "girispaneltersi");
    play(hediyeanim, "hediyebuttontersi");
    play(backbutonanim, "backbuttonduzu");
    play(sharebuttonanim, "sharebuttonduzu");
    // From now on a press skips this branch, until backbutton() leaves the garage and resets the
    // flag.
    hangiileri = true;
    show(iconplaygamesobject, false);
    if (nextbuttontext) nextbuttontext->set_key("next");
    return;
  }
  if (AdmobAds* a = ads()) {
    a->interstialgoster();
    a->bannerkapat();
  }
  hide_video_buttons();
  bolumegirisdeneme();
  // The rating panel comes up only when menukacincigiris is 1, 3 or 5 and the profile has no
  // rateyapildimi entry. The entry's presence is what counts, not its value.
  if ((menukacincigiris == 1 || menukacincigiris == 3 || menukacincigiris == 5) &&
      !profile::has(profile::keys::rateyapildimi))
    show(ratepleaseobject, true);
}

// Opens the city list from the main screen or from the garage. hanginext says which of the two is
// showing, and so which elements have to leave.
void UIManagerMenu::bolumegirisdeneme() {
  if (AdmobAds* a = ads()) a->bannerkapat();
  hide_video_buttons();
  // The saved mode and its copy in memory are written together here and in backbutton(), so that
  // the two agree.
  profile::set(profile::keys::multiplayeroyunmu, 0);
  multiplayeroyunmu = 0;
  show(haritaarkaplan, true);
  clickcal();
  if (hanginext) {
    play(nextanim, "nextbuttontersi");
    play(anim2, "ustimagetersi");
    play(anim, "girispaneltersi");
    play(hediyeanim, "hediyebuttontersi");
    play(backbutonanim, "backbuttonduzu");
    // Makes the next backbutton() take its city list case.
    hangimenu = 1;
    play(nextbutton2, "scroolviewduzu");
  } else {
    hangimenu = 1;
    play(nextbutton2, "scroolviewduzu");
    play(solbutonsaga, "solbutonsagatersi");
    play(sagbutonsola, "sagbutonsolatersi");
    play(coloranim, "colorbuttontersi");
    play(sharebuttonanim, "sharebuttontersi");
    play(nextanim, "nextbuttontersi");
    play(anim2, "ustimagetersi");
    // A sub-panel left open would sit over the list.
    close_sub_panel();
  }
}

// Undoes one step, chosen by hangimenu: 2 is the share panel, 1 the city list, 0 the garage. Each
// case must leave hangimenu, hanginext and hangiileri matching the screen it returns to, because
// the next press of either button relies on them.
void UIManagerMenu::backbutton() {
  // During the rival race's countdown, back is the way out of the race: it cancels it.
  if (lobby_.counting()) {
    multiplayerkontrol();
    return;
  }
  profile::set(profile::keys::multiplayeroyunmu, 2);
  multiplayeroyunmu = 2;
  switch (hangimenu) {
    case 2:
      show(supercarlogo, false);
      show(haritaarkaplan, false);
      show_garage_video_button();
      // Set by sharebutton(). The panel is drawn back only while the flag is up, so its closing
      // clip is not played twice.
      if (shareiconacikmi) {
        play(sharebutton2anim, "sharebutton2tersi");
        shareiconacikmi = false;
      } else {
        interactable(boyabutton, true);
      }
      garage_buttons_in();
      play(anim2, "ustimageduzu");
      break;
    case 1:
      clickcal();
      show(haritaarkaplan, false);
      play(nextbutton2, "scroolviewtersi");
      // True when the list was opened from the main screen, which then comes back; otherwise the
      // garage does.
      if (hanginext) {
        hangimenu = 0;
        play(backbutonanim, "backbuttontersi");
        play(nextanim, "nextbuttonduzu");
        play(anim2, "ustimageduzu");
        play(anim, "girispanelduzu");
        play(hediyeanim, "hediyebuttonduzu");
      } else {
        show_garage_video_button();
        garage_buttons_in();
        play(anim2, "ustimageduzu");
      }
      interactable(boyabutton, true);
      break;
    case 0:
      show(haritaarkaplan, false);
      hide_video_buttons();
      if (AdmobAds* a = ads()) a->bannerkapat();
      play(menukameraanim, "menukameraanimationtersi");
      // This flag and hangiileri below are the reverse of what garagebutton() sets, so the next
      // press enters the garage again.
      hanginext = true;
      clickcal();
      play(solbutonsaga, "solbutonsagatersi");
      play(sagbutonsola, "sagbutonsolatersi");
      play(coloranim, "colorbuttontersi");
      play(nextanim, "nextbuttonduzu");
      play(anim, "girispanelduzu");
      play(backbutonanim, "backbuttontersi");
      play(hediyeanim, "hediyebuttonduzu");
      hangiileri = false;
      play(sharebuttonanim, "sharebuttontersi");
      // The arrows may have left another car on show, so the car in use is put back.
      // kullanilanaraba is zero-based and hangiaraba one-based: 4 shows the fifth car and sets
      // hangiaraba to 5.
      if (clicksolsag::Instance) clicksolsag::Instance->kullanilanaraciayarla(kullanilanaraba);
      hangiaraba = kullanilanaraba + 1;
      show(kilitresmiobject, false);
      close_sub_panel();
      interactable(boyabutton, true);
      if (googleplaybaglimi) show(iconplaygamesobject, true);
      if (nextbuttontext) nextbuttontext->set_key("garage");
      break;
    default:
      break;
  }
}

// This and the next two handlers share one pattern: play the closing clip of whichever other
// sub-panel is open, record the new one in sonmenu, then open it. If the panel is already open,
// nothing is closed and its opening clip is played again.
void UIManagerMenu::renkbutton() {
  clickcal();
  if (sonmenu == 3) {
    play(kornaanim, "kornatersi");
  } else if (sonmenu == 2) {
    play(manevraanim, "manevratersi");
  }
  sonmenu = 1;
  play(renkanim, "renklerduzu");
  play(reflectiveanim, "reflectiveduzu");
}

void UIManagerMenu::motorbutton() {
  clickcal();
  if (sonmenu == 3) {
    play(kornaanim, "kornatersi");
  } else if (sonmenu == 1) {
    play(renkanim, "renklertersi");
    play(reflectiveanim, "reflectivetersi");
  }
  // Set after the checks above, which need the old value to know what to close.
  sonmenu = 2;
  play(manevraanim, "manevraduzu");
}

void UIManagerMenu::farbutton() {
  clickcal();
  if (sonmenu == 2) {
    play(manevraanim, "manevratersi");
  } else if (sonmenu == 1) {
    play(renkanim, "renklertersi");
    play(reflectiveanim, "reflectivetersi");
  }
  // close_sub_panel() reads this 3 to play the matching closing clip.
  sonmenu = 3;
  play(kornaanim, "kornaduzu");
}

// The horn button of the lights panel sounds nothing in the menu.
void UIManagerMenu::korna() {}

}  // namespace nl::game
