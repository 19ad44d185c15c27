// UIManagerMenu: set-up, after set-up, the frame loop, money and sounds.
#include "garage/UIManagerMenu.h"
#include "platform/core/time.h"

#include <cstdint>

#include "art/cars/car_models.h"
#include "garage/clicksolsag.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/i18n/localization.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/encodings.h"
#include "profile/money.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"

namespace nl::game {

UIManagerMenu* UIManagerMenu::Instance = nullptr;
std::int32_t UIManagerMenu::hangiaraba = 1;
std::int32_t UIManagerMenu::kullanilanaraba = 0;
std::vector<std::int32_t> UIManagerMenu::hangiarabalaracik;
std::string UIManagerMenu::hangiarabalaracikstring;
std::vector<std::string> UIManagerMenu::aracfiyatlari;
Text* UIManagerMenu::aracfiyatlaritext = nullptr;
GameObject* UIManagerMenu::kilitresmiobject = nullptr;
AudioSource* UIManagerMenu::music = nullptr;
std::vector<std::shared_ptr<Material>> UIManagerMenu::arabarenkmaterials;

namespace {

// The small wheel icon and the rival button's steering wheel turn by a fixed step each
// rendered frame.
constexpr float kIconTurnPerFrame = 2.0f;  // degrees
// The camera sees the car's front while the pivot's yaw is outside this band.
constexpr float kFrontYawLow = 70.0f, kFrontYawHigh = 290.0f;  // degrees

void play(AudioSource* s, std::int32_t& counter) {
  ++counter;
  if (s) s->play();
}

}  // namespace

std::shared_ptr<Material> UIManagerMenu::paint_material(int car_number) {
  if (car_number < 1 || car_number > kCarCount) return nullptr;
  if (arabarenkmaterials.size() != static_cast<size_t>(kCarCount)) arabarenkmaterials.resize(kCarCount);
  auto& slot = arabarenkmaterials[car_slot(car_number)];
  if (!slot) {
    slot = std::make_shared<Material>(ShaderKind::car_paint, "menu_paint_" + std::to_string(car_number));
    slot->set_color("_Color", cars::factory_colour(car_number));
    slot->set_color("_SpecColor", Color(1, 1, 1, 0.9f));
    slot->set_color("_ReflectColor", Color(0.7f, 0.7f, 0.7f, 1));
    slot->set_float("_Shininess", 0.85f);
  }
  return slot;
}

void UIManagerMenu::reset_statics() {
  Instance = nullptr;
  hangiaraba = 1;
  kullanilanaraba = 0;
  hangiarabalaracik.clear();
  hangiarabalaracikstring.clear();
  aracfiyatlari.clear();
  aracfiyatlaritext = nullptr;
  kilitresmiobject = nullptr;
  music = nullptr;
  arabarenkmaterials.clear();
}

// Prices are written like every other amount: grouped as the player's language groups digits.
std::string UIManagerMenu::price_label(std::int64_t amount) { return format_count(amount); }

AdmobAds* UIManagerMenu::ads() const { return admobscript ? admobscript : AdmobAds::Instance; }

void UIManagerMenu::awake() {
  namespace k = profile::keys;
  // 1-2: the menu is idle and the next run's car is chosen afresh; money exists from now on.
  profile::set(k::multiplayeroyunmu, 2);
  profile::set(k::kacinciaraba, 1);
  profile::set_if_absent(k::money, 0);
  // 3: the menu is this visit's controller, and the one paid for the menu's videos.
  Instance = this;
  AdmobAds::add_reward_receiver(kRewardRouteMenu, *this);
  // 4: price labels, of the prices the scene gives (content: assets/content/prices.json).
  // A car without a price is not for sale and shows no price.
  aracfiyatlaritext = aracfiyatlaritextobject ? aracfiyatlaritextobject->get<Text>() : nullptr;
  aracfiyatlari.assign(static_cast<size_t>(kacarabavar), std::string());
  for (size_t i = 0; i < aracfiyatlari.size() && i < arabafiyatlari.size(); ++i)
    aracfiyatlari[i] = price_label(arabafiyatlari[i]);
  // 5
  kilitresmiobject = game_object().scene().find_with_tag("kilitresmi");
  // 6
  hangiarabalaracik.assign(static_cast<size_t>(kacarabavar), 0);
  load_ownership();
  // 7
  if (profile::has(k::money)) {
    money = profile::get(k::money);
    show_money();
  }
  // 8
  settings_.load_switches();
  // 9
  aracrenkleriacikolanlar.assign(profile::colour_slots, 0);
  load_shown_car_colours(true);
  // 10-11
  city_launch_.setup();
  // 12
  if (kilitresmiobject) kilitresmiobject->set_active(false);
  // 13
  music = musicobject ? musicobject->get<AudioSource>() : nullptr;
  // 14
  daily_.setup();
  // 15
  settings_.setup();
  // 16
  videos_.setup();
  // 17
  if (profile::has(k::kacwheelfortune)) kacwheelfortune = profile::get(k::kacwheelfortune);
  // 18
  menukacincigiris = profile::get(k::menukacincigiris);
  profile::set(k::menukacincigiris, profile::saturating_add(menukacincigiris, 1));
  social_.setup();
}

void UIManagerMenu::start() {
  namespace k = profile::keys;
  if (profile::get(k::starttobeginmi) == 2) {
    pass_intro();
  } else {
    profile::set(k::starttobeginmi, 2);
    social_.sign_in_at_launch();
  }
  if (GameObject* o = GameObject::find_with_tag("admobads"))
    if (auto* a = o->get<AdmobAds>()) admobscript = a;
  if (AdmobAds* a = ads()) a->bannerkapat();
}

void UIManagerMenu::update() {
  // The rival lobby first: its countdown launches the race before anything else moves.
  lobby_.update(Time::delta_time());
  if (kucukwheelfortune) kucukwheelfortune->transform().rotate({0, 0, kIconTurnPerFrame});
  if (multiplayerdireksiyon) multiplayerdireksiyon->transform().rotate({0, 0, kIconTurnPerFrame});
  daily_.update();

  for (int i = 0; i < Input::touch_count(); ++i) {
    if (Input::touch(i).phase == TouchPhase::began && bikeregirismenu == 0) pass_intro();
  }
  // Without a finger, any key or pad button starts as the first touch does.
  if (bikeregirismenu == 0 && Input::any_press()) pass_intro();

  // The garage's video offer greys out while no video is ready to show.
  if (menuvideobuttongercek && menuvideobuttongercek->active_in_hierarchy()) {
    if (auto* b = menuvideobuttongercek->get<Button>()) {
      const AdmobAds* a = ads();
      const bool ready = a && a->rewardedhazirmi();
      if (b->interactable() != ready) b->set_interactable(ready);
    }
  }

  if (kameratakip) {
    float yaw = kameratakip->transform().local_euler_angles().y;
    while (yaw < 0) yaw += 360.0f;
    while (yaw >= 360.0f) yaw -= 360.0f;
    faryansinmi = yaw < kFrontYawLow || yaw > kFrontYawHigh;
  }
}

void UIManagerMenu::on_destroy() {
  if (Instance == this) Instance = nullptr;
  lobby_.scene_ending();
  AdmobAds::remove_reward_receiver(*this);
  // The scene's objects go with it; the process-wide state keeps only what outlives it.
  aracfiyatlaritext = nullptr;
  kilitresmiobject = nullptr;
  music = nullptr;
}

void UIManagerMenu::show_money() {
  if (moneytext) moneytext->set_count(money);
}

// Every change to money goes through profile::add_money / subtract_money (profile/money.h),
// here and in the driving scenes; these two keep the menu's read-out and text in step.
void UIManagerMenu::moneydatabase(std::int32_t paraekleme) {
  profile::add_money(paraekleme);
  money = profile::saturating_add(money, paraekleme);
  show_money();
}

void UIManagerMenu::moneydatabaseeksilt(std::int32_t paracikarma) {
  profile::subtract_money(paracikarma);
  money = profile::saturating_sub(money, paracikarma);
  show_money();
}

void UIManagerMenu::clickcal() { play_sound(MenuSound::click); }
void UIManagerMenu::cashcal() { play_sound(MenuSound::cash); }
void UIManagerMenu::awardcal() { play_sound(MenuSound::award1); }
void UIManagerMenu::error_sound_only() { play_sound(MenuSound::error); }
void UIManagerMenu::errorcal() {
  videos_.open_short_of_money();
  error_sound_only();
}

void UIManagerMenu::play_sound(MenuSound sound) {
  switch (sound) {
    case MenuSound::click: play(clicksound, click_sounds); break;
    case MenuSound::cash: play(cashsound, cash_sounds); break;
    case MenuSound::error: play(errorsound, error_sounds); break;
    case MenuSound::award1: play(award1sound, award_sounds); break;
    case MenuSound::award2: play(award2sound, award_sounds); break;
    case MenuSound::casino:
      if (casinosound) casinosound->play();
      break;
  }
}

}  // namespace nl::game

