// UIManagerMenu: set-up, after set-up, the frame loop, money and sounds.
#include "garage/UIManagerMenu.h"

#include <cstdint>
#include <limits>

#include "art/cars/car_models.h"
#include "garage/clicksolsag.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/encodings.h"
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

// Price labels of the cars, in money: what the player is told a car costs.
constexpr std::array<std::int64_t, UIManagerMenu::kCarCount> kPriceAmounts = {
    0,     4000,  7000,  10000,  13000,  20000,  30000,  35000,  50000,
    60000, 70000, 90000, 110000, 120000, 150000, 200000, 250000, 300000};

std::int32_t saturate(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

void play(AudioSource* s, std::int32_t& counter) {
  ++counter;
  if (s) s->play();
}

}  // namespace

std::shared_ptr<Material> UIManagerMenu::paint_material(int car_number) {
  if (car_number < 1 || car_number > kCarCount) return nullptr;
  if (arabarenkmaterials.size() != static_cast<size_t>(kCarCount)) arabarenkmaterials.resize(kCarCount);
  auto& slot = arabarenkmaterials[static_cast<size_t>(car_number - 1)];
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

std::string UIManagerMenu::price_label(std::int64_t amount) {
  std::string digits = std::to_string(amount < 0 ? -amount : amount);
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return amount < 0 ? "-" + out : out;
}

AdmobAds* UIManagerMenu::ads() const { return admobscript ? admobscript : AdmobAds::Instance; }

void UIManagerMenu::awake() {
  namespace k = profile::keys;
  // 1-2: the menu is idle and the next run's car is chosen afresh; money exists from now on.
  profile::set(k::multiplayeroyunmu, 2);
  profile::set(k::kacinciaraba, 1);
  profile::set_if_absent(k::money, 0);
  // 3
  Instance = this;
  // 4: price labels.
  aracfiyatlaritext = aracfiyatlaritextobject ? aracfiyatlaritextobject->get<Text>() : nullptr;
  aracfiyatlari.assign(static_cast<size_t>(kacarabavar), std::string());
  for (int i = 0; i < kacarabavar && i < kCarCount; ++i)
    aracfiyatlari[static_cast<size_t>(i)] = price_label(kPriceAmounts[static_cast<size_t>(i)]);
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
  if (profile::has(k::muzikacikmi)) muzikacikmi = profile::get(k::muzikacikmi) != 0;
  if (profile::has(k::sesacikmi)) sesacikmi = profile::get(k::sesacikmi) != 0;
  if (profile::has(k::goruntukalitesiiyimi)) goruntukalitesiiyimi = profile::get(k::goruntukalitesiiyimi) != 0;
  // 9
  aracrenkleriacikolanlar.assign(profile::colour_slots, 0);
  load_shown_car_colours(true);
  // 10-11
  mission_texts();
  apply_city_locks();
  // 12
  if (kilitresmiobject) kilitresmiobject->set_active(false);
  // 13
  music = musicobject ? musicobject->get<AudioSource>() : nullptr;
  // (The wheel-of-fortune countdown and the settings join the menu with their panels.)
  // 16
  if (profile::has(k::kacvideo)) {
    kacvideoizlendi = profile::get(k::kacvideo);
    if (textvideoust) textvideoust->set_text(std::to_string(kacvideoizlendi));
    if (kacvideoizlendi > 99) unlock_car14();
  } else {
    profile::set(k::kacvideo, 0);
  }
  // 17
  if (profile::has(k::kacwheelfortune)) kacwheelfortune = profile::get(k::kacwheelfortune);
  // 18
  menukacincigiris = profile::get(k::menukacincigiris);
  profile::set(k::menukacincigiris, saturate(static_cast<std::int64_t>(menukacincigiris) + 1));
}

void UIManagerMenu::start() {
  namespace k = profile::keys;
  if (profile::get(k::starttobeginmi) == 2) {
    pass_intro();
  } else {
    profile::set(k::starttobeginmi, 2);
  }
  if (GameObject* o = GameObject::find_with_tag("admobads"))
    if (auto* a = o->get<AdmobAds>()) admobscript = a;
  if (AdmobAds* a = ads()) a->bannerkapat();
}

void UIManagerMenu::update() {
  if (kucukwheelfortune) kucukwheelfortune->transform().rotate({0, 0, kIconTurnPerFrame});
  if (multiplayerdireksiyon) multiplayerdireksiyon->transform().rotate({0, 0, kIconTurnPerFrame});

  for (int i = 0; i < Input::touch_count(); ++i) {
    if (Input::touch(i).phase == TouchPhase::began && bikeregirismenu == 0) pass_intro();
  }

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
  // The scene's objects go with it; the process-wide state keeps only what outlives it.
  aracfiyatlaritext = nullptr;
  kilitresmiobject = nullptr;
  music = nullptr;
}

void UIManagerMenu::show_money() {
  if (moneytext) moneytext->set_text(std::to_string(money));
}

// Money reaches the profile only through these two. A sum past the largest amount stays
// there instead of wrapping round to a debt.
void UIManagerMenu::moneydatabase(std::int32_t paraekleme) {
  namespace k = profile::keys;
  const std::int64_t stored = profile::has(k::money) ? profile::get(k::money) : 0;
  profile::set(k::money, saturate(stored + paraekleme));
  money = saturate(static_cast<std::int64_t>(money) + paraekleme);
  show_money();
}

void UIManagerMenu::moneydatabaseeksilt(std::int32_t paracikarma) {
  namespace k = profile::keys;
  profile::set(k::money, saturate(static_cast<std::int64_t>(profile::get(k::money)) - paracikarma));
  money = saturate(static_cast<std::int64_t>(money) - paracikarma);
  show_money();
}

void UIManagerMenu::clickcal() { play(clicksound, click_sounds); }
void UIManagerMenu::cashcal() { play(cashsound, cash_sounds); }
void UIManagerMenu::awardcal() { play(award1sound, award_sounds); }
void UIManagerMenu::error_sound_only() { play(errorsound, error_sounds); }
void UIManagerMenu::errorcal() {
  paraalpanelac();
  error_sound_only();
}

}  // namespace nl::game

using nl::game::UIManagerMenu;
NL_REFLECT(UIManagerMenu) {
  computed("hangiaraba", [](const UIManagerMenu&) { return UIManagerMenu::hangiaraba; });
  computed("kullanilanaraba", [](const UIManagerMenu&) { return UIManagerMenu::kullanilanaraba; });
  computed("hangiarabalaracik", [](const UIManagerMenu&) { return UIManagerMenu::hangiarabalaracik; });
  computed("hangiarabalaracikstring", [](const UIManagerMenu&) { return UIManagerMenu::hangiarabalaracikstring; });
  computed("aracfiyatlari", [](const UIManagerMenu&) { return UIManagerMenu::aracfiyatlari; });
  computed("kilitresmiobject", [](const UIManagerMenu&) { return UIManagerMenu::kilitresmiobject; });
  computed("aracfiyatlaritext", [](const UIManagerMenu&) { return UIManagerMenu::aracfiyatlaritext; });
  computed("music", [](const UIManagerMenu&) { return UIManagerMenu::music; });
  computed("reflectivecolor", [](const UIManagerMenu& m) {
    return nl::Vec3(m.reflectivecolor.r, m.reflectivecolor.g, m.reflectivecolor.b);
  });
  computed("shown_paint", [](const UIManagerMenu& m) {
    nl::Material* mat = m.shown_material();
    const nl::Color c = mat ? mat->get_color("_Color") : nl::Color(0, 0, 0, 0);
    return nl::Vec3(c.r, c.g, c.b);
  });
  computed("shown_reflection", [](const UIManagerMenu& m) {
    nl::Material* mat = m.shown_material();
    const nl::Color c = mat ? mat->get_color("_ReflectColor") : nl::Color(0, 0, 0, 0);
    return nl::Vec3(c.r, c.g, c.b);
  });
  field("bikeregirismenu", &UIManagerMenu::bikeregirismenu);
  field("hangiileri", &UIManagerMenu::hangiileri);
  field("hanginext", &UIManagerMenu::hanginext);
  field("hangimenu", &UIManagerMenu::hangimenu);
  field("sonmenu", &UIManagerMenu::sonmenu);
  field("shareiconacikmi", &UIManagerMenu::shareiconacikmi);
  field("multiplayeroyunmu", &UIManagerMenu::multiplayeroyunmu);
  field("menukameraanimilkdefa", &UIManagerMenu::menukameraanimilkdefa);
  field("faryansinmi", &UIManagerMenu::faryansinmi);
  field("kacarabavar", &UIManagerMenu::kacarabavar);
  field("money", &UIManagerMenu::money);
  field("kacinciharitaacik", &UIManagerMenu::kacinciharitaacik);
  field("menukacincigiris", &UIManagerMenu::menukacincigiris);
  field("kacvideoizlendi", &UIManagerMenu::kacvideoizlendi);
  field("kacwheelfortune", &UIManagerMenu::kacwheelfortune);
  field("muzikacikmi", &UIManagerMenu::muzikacikmi);
  field("sesacikmi", &UIManagerMenu::sesacikmi);
  field("goruntukalitesiiyimi", &UIManagerMenu::goruntukalitesiiyimi);
  field("aracrenkleriacikolanlar", &UIManagerMenu::aracrenkleriacikolanlar);
  field("aracrenkleristring", &UIManagerMenu::aracrenkleristring);
  field("googleplaybaglimi", &UIManagerMenu::googleplaybaglimi);
  field("videoreklambikere", &UIManagerMenu::videoreklambikere);
  field("hangivideoizlendi", &UIManagerMenu::hangivideoizlendi);
  field("arabavideosumuizlendi", &UIManagerMenu::arabavideosumuizlendi);
  field("kacparalikmulti", &UIManagerMenu::kacparalikmulti);
  field("digeroyuncuzaman", &UIManagerMenu::digeroyuncuzaman);
  field("wheelfortunehiz", &UIManagerMenu::wheelfortunehiz);
  field("digersesler", &UIManagerMenu::digersesler);
  field("arabafiyatlari", &UIManagerMenu::arabafiyatlari);
  field("anim", &UIManagerMenu::anim);
  field("anim2", &UIManagerMenu::anim2);
  field("nextanim", &UIManagerMenu::nextanim);
  field("hediyeanim", &UIManagerMenu::hediyeanim);
  field("backbutonanim", &UIManagerMenu::backbutonanim);
  field("solbutonsaga", &UIManagerMenu::solbutonsaga);
  field("sagbutonsola", &UIManagerMenu::sagbutonsola);
  field("coloranim", &UIManagerMenu::coloranim);
  field("sharebuttonanim", &UIManagerMenu::sharebuttonanim);
  field("sharebutton2anim", &UIManagerMenu::sharebutton2anim);
  field("nextbutton2", &UIManagerMenu::nextbutton2);
  field("menukameraanim", &UIManagerMenu::menukameraanim);
  field("renkanim", &UIManagerMenu::renkanim);
  field("reflectiveanim", &UIManagerMenu::reflectiveanim);
  field("manevraanim", &UIManagerMenu::manevraanim);
  field("kornaanim", &UIManagerMenu::kornaanim);
  field("clicksound", &UIManagerMenu::clicksound);
  field("cashsound", &UIManagerMenu::cashsound);
  field("errorsound", &UIManagerMenu::errorsound);
  field("casinosound", &UIManagerMenu::casinosound);
  field("award1sound", &UIManagerMenu::award1sound);
  field("award2sound", &UIManagerMenu::award2sound);
  field("supercarlogo", &UIManagerMenu::supercarlogo);
  field("touchtostart", &UIManagerMenu::touchtostart);
  field("haritaarkaplan", &UIManagerMenu::haritaarkaplan);
  field("menuvideobutton", &UIManagerMenu::menuvideobutton);
  field("menuvideobuttongercek", &UIManagerMenu::menuvideobuttongercek);
  field("boyabutton", &UIManagerMenu::boyabutton);
  field("solbuton", &UIManagerMenu::solbuton);
  field("sagbuton", &UIManagerMenu::sagbuton);
  field("iconplaygamesobject", &UIManagerMenu::iconplaygamesobject);
  field("ratepleaseobject", &UIManagerMenu::ratepleaseobject);
  field("kameratakip", &UIManagerMenu::kameratakip);
  field("kucukwheelfortune", &UIManagerMenu::kucukwheelfortune);
  field("multiplayerdireksiyon", &UIManagerMenu::multiplayerdireksiyon);
  field("musicobject", &UIManagerMenu::musicobject);
  field("moneytext", &UIManagerMenu::moneytext);
  field("gorevkonum", &UIManagerMenu::gorevkonum);
  field("gorevyol", &UIManagerMenu::gorevyol);
  field("gorevsure", &UIManagerMenu::gorevsure);
  field("gpskacincisehir", &UIManagerMenu::gpskacincisehir);
  field("textvideoust", &UIManagerMenu::textvideoust);
  field("aracfiyatlaritextobject", &UIManagerMenu::aracfiyatlaritextobject);
  field("goldimagebuy", &UIManagerMenu::goldimagebuy);
  field("arabaikivideobutton", &UIManagerMenu::arabaikivideobutton);
  field("videoimagebuy", &UIManagerMenu::videoimagebuy);
  field("sonarabawheelfortune", &UIManagerMenu::sonarabawheelfortune);
  field("kilitgpssayi", &UIManagerMenu::kilitgpssayi);
  field("videoimagetext", &UIManagerMenu::videoimagetext);
  field("sonarabawheeltext", &UIManagerMenu::sonarabawheeltext);
  field("renkkilitleri", &UIManagerMenu::renkkilitleri);
  field("hSlider", &UIManagerMenu::hSlider);
  field("farlar", &UIManagerMenu::farlar);
  field("farizleri", &UIManagerMenu::farizleri);
  field("sehirkilitleri", &UIManagerMenu::sehirkilitleri);
  field("paraalpanel", &UIManagerMenu::paraalpanel);
  field("paraalvideobutton", &UIManagerMenu::paraalvideobutton);
  field("hediyevideobutton", &UIManagerMenu::hediyevideobutton);
  field("admobscript", &UIManagerMenu::admobscript);
  field("click_sounds", &UIManagerMenu::click_sounds);
  field("cash_sounds", &UIManagerMenu::cash_sounds);
  field("error_sounds", &UIManagerMenu::error_sounds);
  field("award_sounds", &UIManagerMenu::award_sounds);

  op("moneydatabase", &UIManagerMenu::moneydatabase);
  op("moneydatabaseeksilt", &UIManagerMenu::moneydatabaseeksilt);
  op("clickcal", &UIManagerMenu::clickcal);
  op("cashcal", &UIManagerMenu::cashcal);
  op("awardcal", &UIManagerMenu::awardcal);
  op("errorcal", &UIManagerMenu::errorcal);
  op("garagebutton", &UIManagerMenu::garagebutton);
  op("bolumegirisdeneme", &UIManagerMenu::bolumegirisdeneme);
  op("backbutton", &UIManagerMenu::backbutton);
  op("renkbutton", &UIManagerMenu::renkbutton);
  op("motorbutton", &UIManagerMenu::motorbutton);
  op("farbutton", &UIManagerMenu::farbutton);
  op("korna", &UIManagerMenu::korna);
  op("arabadegistir", &UIManagerMenu::arabadegistir);
  op("buybutton", &UIManagerMenu::buybutton);
  op("arabavideosuizle", &UIManagerMenu::arabavideosuizle);
  op("beyazrenk", &UIManagerMenu::beyazrenk);
  op("siyahrenk", &UIManagerMenu::siyahrenk);
  op("turuncurenk", &UIManagerMenu::turuncurenk);
  op("pemberenk", &UIManagerMenu::pemberenk);
  op("kirmizirenk", &UIManagerMenu::kirmizirenk);
  op("mavirenk", &UIManagerMenu::mavirenk);
  op("turkuazrenk", &UIManagerMenu::turkuazrenk);
  op("yesilrenk", &UIManagerMenu::yesilrenk);
  op("sarirenk", &UIManagerMenu::sarirenk);
  op("reflectiveslider", &UIManagerMenu::reflectiveslider);
  op("far", &UIManagerMenu::far);
  op("citybuttons", &UIManagerMenu::citybuttons);
  op("startbutton", &UIManagerMenu::startbutton);
  op("videoizle", &UIManagerMenu::videoizle);
  op("videoizle3000", &UIManagerMenu::videoizle3000);
  op("ShowRewardedAd", &UIManagerMenu::ShowRewardedAd);
  op("videoizlendiadmobad", &UIManagerMenu::videoizlendiadmobad);
  op("videokapatildi", &UIManagerMenu::videokapatildi);
  op("paraalpanelac", &UIManagerMenu::paraalpanelac);
  op("paraalpanelkapat", &UIManagerMenu::paraalpanelkapat);
  op("paraalvideoizle", &UIManagerMenu::paraalvideoizle);
}
