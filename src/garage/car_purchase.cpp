// UIManagerMenu: which cars the player owns, what the garage shows for the car on the stage,
// buying a car and the unlocks of the reward flows.
#include "garage/UIManagerMenu.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/encodings.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"

namespace nl::game {

namespace {
// Car 14 (kVideoCar) comes only from watching videos, car 18 (kWheelCar) only from the
// wheel; car 2 (kVideoUnlockCar) may also be unlocked by one video.
constexpr int kVideosForCar14 = 100;
constexpr int kSpinsForCar18 = 10;
// Cars from this number on keep their own paint: no paint shop for them.
constexpr int kFirstUnpaintedCar = 14;

void play(Animator* a, const char* state) {
  if (a) a->play(state);
}
void show(GameObject* o, bool on) {
  if (o) o->set_active(on);
}
int cities_needed(int car) { return 2 * car - 2; }
}  // namespace

bool UIManagerMenu::is_owned(int car_number) {
  if (car_number < 1 || car_number > static_cast<int>(hangiarabalaracik.size())) return false;
  return hangiarabalaracik[car_slot(car_number)] == 1;
}

void UIManagerMenu::load_ownership() {
  hangiarabalaracik.assign(static_cast<size_t>(kacarabavar), 0);
  if (profile::has(profile::keys::hangiarabalaracik)) {
    // The reading rule pads a short text with locked cars; the profile keeps it as it is
    // until the next unlock writes all 18.
    const profile::Ownership owned = profile::read_ownership(profile::get(profile::keys::hangiarabalaracik));
    hangiarabalaracikstring = profile::write_ownership(owned);
    for (int i = 0; i < kacarabavar && i < profile::car_count; ++i)
      hangiarabalaracik[static_cast<size_t>(i)] = owned[static_cast<size_t>(i)];
  } else {
    hangiarabalaracik[car_slot(kStarterCar)] = 1;
  }
}

void UIManagerMenu::write_ownership() {
  profile::Ownership owned{};
  for (int i = 0; i < profile::car_count && i < static_cast<int>(hangiarabalaracik.size()); ++i)
    owned[static_cast<size_t>(i)] = hangiarabalaracik[static_cast<size_t>(i)];
  hangiarabalaracikstring = profile::write_ownership(owned);
  profile::set(profile::keys::hangiarabalaracik, hangiarabalaracikstring);
}

void UIManagerMenu::load_shown_car_colours(bool at_setup) {
  aracrenkleriacikolanlar.assign(profile::colour_slots, 0);
  const std::string key = profile::colour_key(hangiaraba);
  if (profile::has(key)) {
    const profile::Colours c = profile::read_colours(profile::get_text(key));
    aracrenkleristring = profile::write_colours(c);
    for (int i = 0; i < profile::colour_slots; ++i)
      aracrenkleriacikolanlar[static_cast<size_t>(i)] = c[static_cast<size_t>(i)];
  } else if (!at_setup) {
    aracrenkleristring = "00000000";
  }
  for (size_t i = 0; i < renkkilitleri.size() && i < aracrenkleriacikolanlar.size(); ++i) {
    if (!renkkilitleri[i]) continue;
    const bool owned = aracrenkleriacikolanlar[i] == 1;
    // At set-up only the owned colours change; the scene's lock icons are otherwise as built.
    if (at_setup) {
      if (owned) renkkilitleri[i]->set_active(false);
    } else {
      renkkilitleri[i]->set_active(!owned);
    }
  }
  // An owned car is shown in the colour its next run drives in (one stored colour for all).
  const int chosen = profile::has(profile::keys::arabarengi) ? profile::get(profile::keys::arabarengi) : 1;
  if (hangiaraba >= 1 && hangiaraba < kFirstUnpaintedCar && is_owned(hangiaraba) &&
      profile::has(profile::keys::arabarengi))
    paint(menu_colour(chosen));
  mark_chosen_colour(chosen);
}

void UIManagerMenu::arabadegistir(std::int32_t sayi) {
  show_garage_video_button();
  clickcal();
  hangiaraba = sayi;

  if (sayi == 14 || sayi == 15) {
    play(menukameraanim, "menukameraanimationduzu");
    menukameraanimilkdefa = false;
  } else if (!menukameraanimilkdefa) {
    play(menukameraanim, "menukameraanimationtersi");
  }

  if (sayi == 1) {
    if (solbuton) solbuton->set_interactable(false);
    if (sagbuton) sagbuton->set_interactable(true);
  } else if (sayi == kacarabavar) {
    if (sagbuton) sagbuton->set_interactable(false);
    if (solbuton) solbuton->set_interactable(true);
  } else {
    if (solbuton) solbuton->set_interactable(true);
    if (sagbuton) sagbuton->set_interactable(true);
  }

  if (is_owned(sayi)) {
    load_shown_car_colours(false);
    if (boyabutton) boyabutton->set_interactable(sayi < kFirstUnpaintedCar);
    show(kilitresmiobject, false);
    play(coloranim, "colorbuttonduzu");
    if (multiplayeroyunmu == 2) {
      play(nextanim, "nextbuttonduzu");
      play(sharebuttonanim, "sharebuttonduzu");
    }
  } else {
    GameObject* offer = goldimagebuy;
    AdmobAds* a = ads();
    if (sayi == kVideoCar) {
      offer = videoimagebuy;
      if (videoimagetext)
        videoimagetext->set_text(std::to_string(kacvideoizlendi) + "/" + std::to_string(kVideosForCar14));
    } else if (sayi == kWheelCar) {
      offer = sonarabawheelfortune;
      if (sonarabawheeltext)
        sonarabawheeltext->set_text(std::to_string(kacwheelfortune) + "/" + std::to_string(kSpinsForCar18));
    } else if (sayi == kVideoUnlockCar && a && a->rewardedhazirmi() && videoreklambikere) {
      offer = arabaikivideobutton;
    } else {
      if (aracfiyatlaritext && sayi >= 1 && sayi <= static_cast<int>(arabafiyatlari.size()))
        aracfiyatlaritext->set_count(arabafiyatlari[car_slot(sayi)]);
      if (kilitgpssayi) kilitgpssayi->set_text(std::to_string(cities_needed(sayi)));
    }
    for (GameObject* o : {goldimagebuy, arabaikivideobutton, videoimagebuy, sonarabawheelfortune}) show(o, o == offer);
    show(kilitresmiobject, true);
    play(coloranim, "colorbuttontersi");
    play(nextanim, "nextbuttontersi");
    play(sharebuttonanim, "sharebuttontersi");
  }
  close_sub_panel();
}

void UIManagerMenu::grant_shown_car(bool charge) {
  const int n = hangiaraba;
  cashcal();
  if (n >= 1 && n <= static_cast<int>(hangiarabalaracik.size())) hangiarabalaracik[car_slot(n)] = 1;
  if (n < kFirstUnpaintedCar) {
    // A new car leaves the showroom in white with its factory gloss.
    if (auto m = paint_material(n)) {
      m->set_color("_Color", Color(1, 1, 1, 1));
      m->set_color("_SpecColor", Color(62.0f / 255.0f, 62.0f / 255.0f, 62.0f / 255.0f, 128.0f / 255.0f));
      m->set_color("_ReflectColor", Color(0.7f, 0.7f, 0.7f, 1));
    }
    reflectivecolor = Color(0.7f, 0.7f, 0.7f, 1);
    profile::set(profile::keys::arabarengi, 1);
    mark_chosen_colour(1);
  }
  if (charge && n >= 1 && n <= static_cast<int>(arabafiyatlari.size()))
    moneydatabaseeksilt(arabafiyatlari[car_slot(n)]);
  write_ownership();
  show(kilitresmiobject, false);
  play(coloranim, "colorbuttonduzu");
  if (multiplayeroyunmu == 2) {
    play(nextanim, "nextbuttonduzu");
    play(sharebuttonanim, "sharebuttonduzu");
  }
  if (n < kFirstUnpaintedCar) load_shown_car_colours(false);
  if (boyabutton) boyabutton->set_interactable(n < kFirstUnpaintedCar);
}

void UIManagerMenu::buybutton() {
  const int n = hangiaraba;
  const bool known = n >= 1 && n <= static_cast<int>(arabafiyatlari.size());
  // A car already owned is not sold twice: the panel is out of view then, but a stray
  // press must not take the money again.
  if (is_owned(n)) return;
  // Refused for the reason that really holds: the video car is not for sale, a car that
  // needs more completed cities says how many, and only a short purse opens the money offer.
  if (!known || n == kVideoCar) {
    error_sound_only();
    return;
  }
  if (kacinciharitaacik - 1 < cities_needed(n)) {
    videos_.open_cities_needed(cities_needed(n) - (kacinciharitaacik - 1));
    error_sound_only();
    return;
  }
  if (money < arabafiyatlari[car_slot(n)]) {
    errorcal();
    return;
  }
  grant_shown_car(true);
}

void UIManagerMenu::arabavideosuizle() {
  arabavideosumuizlendi = true;
  ShowRewardedAd();
}

void UIManagerMenu::unlock_shown_car() { grant_shown_car(false); }

void UIManagerMenu::unlock_car(int car_number) {
  if (car_number >= 1 && car_number <= static_cast<int>(hangiarabalaracik.size()))
    hangiarabalaracik[car_slot(car_number)] = 1;
  write_ownership();
}

void UIManagerMenu::unlock_car14() { unlock_car(kVideoCar); }
void UIManagerMenu::unlock_car18() { unlock_car(kWheelCar); }

}  // namespace nl::game
