/*
 * Keeps each car's upgrades as six digits, two per stat, and draws the selected car's prices, bars
 * and markers from them. start() loads the values and selects car 0, degerdegistir() selects
 * another car and redraws, and buy_step() charges for a step, changes the digits and saves them.
 * value() and maximum() read through hangiaraba, so it must be set before anything is drawn.
 * Prices and affordability come from the menu controller's money and step_price().
 */
#include "garage/menudatabase.h"

#include <algorithm>
#include "garage/UIManagerMenu.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/i18n/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "profile/encodings.h"
#include "profile/profile_keys.h"

namespace nl::game {

menudatabase* menudatabase::Instance = nullptr;
// One packed number per car: three two-digit maxima side by side, filled in start().
std::array<std::int32_t, 18> menudatabase::sondegerler{};
std::array<RectTransform*, 6> menudatabase::panels{};

namespace {
// A bar is drawn against a full scale of 60 points.
constexpr float kBarFullScale = 60.0f;
constexpr float kBarThickness = 0.85f;

int two(const std::string& s, size_t pos) { return profile::two_digits_at(s, pos); }
// Pads to two digits, 5 becoming "05", so that an entry keeps its width and the later stats stay
// at their offsets.
std::string two_text(int v) {
  std::string t = std::to_string(v);
  return t.size() < 2 ? "0" + t : t;
}
}  // namespace

void menudatabase::start() {
  Instance = this;
  const std::array<Transform*, 6> p{panel1, panel2, panel3, panel4, panel5, panel6};
  // An unset panel gives a null entry, which set_bar() skips.
  for (size_t i = 0; i < p.size(); ++i) panels[i] = p[i] ? p[i]->game_object().get<RectTransform>() : nullptr;

  kayitlidegerler.assign(profile::car_count, std::string());
  kayitlidegerlerlong = std::string(profile::default_upgrade_values());
  // A short text is completed from the defaults, a long one read to its first 108 digits,
  // and any damaged digits read as the car's own range allows. Nothing is written here.
  std::string s = kayitlidegerlerlong;
  if (profile::has(profile::keys::kayitlidegerler)) {
    s = profile::read_upgrade_values(profile::get(profile::keys::kayitlidegerler));
    kayitlidegerlerlong = s;
  }
  // Car i owns the six characters from 6 * i, so car 2 starts at 12; 18 cars use all 108.
  for (int i = 0; i < profile::car_count; ++i)
    kayitlidegerler[static_cast<size_t>(i)] = s.substr(static_cast<size_t>(6 * i), 6);
  // Maxima of 45, 30 and 25 are packed as 453025, which maximum() takes apart again.
  for (int i = 0; i < profile::car_count; ++i)
    sondegerler[static_cast<size_t>(i)] =
        profile::upgrade_maximum(i, 0) * 10000 + profile::upgrade_maximum(i, 1) * 100 + profile::upgrade_maximum(i, 2);
  // Comes last because it reads both the entries and the maxima filled above.
  degerdegistir(0);
}

void menudatabase::update() {
  const UIManagerMenu* m = UIManagerMenu::Instance;
  if (!m) return;
  constexpr float kDimmed = 0.45f;
  // Checked every frame, since money can change without a car switch. Both limits matter: the
  // scene may supply fewer groups than there are stats.
  for (int s = 0; s < profile::upgrade_stats && s < static_cast<int>(alimgruplari.size()); ++s)
    if (CanvasGroup* g = alimgruplari[static_cast<size_t>(s)])
      g->alpha = m->money >= step_price(value(s)) ? 1.0f : kDimmed;
}

void menudatabase::on_destroy() {
  if (Instance == this) Instance = nullptr;
  // The array is static and outlives this object, so its pointers are dropped with the scene's
  // panels.
  panels.fill(nullptr);
}

int menudatabase::value(int stat) const {
  if (hangiaraba < 0 || hangiaraba >= static_cast<int>(kayitlidegerler.size())) return 0;
  // In "403025" stat 1 starts at character 2 and reads as 30.
  return two(kayitlidegerler[static_cast<size_t>(hangiaraba)], static_cast<size_t>(2 * stat));
}

int menudatabase::maximum(int stat) const {
  // An index out of range is clamped to the nearest car here, whereas value() returns 0 for it.
  const int k = std::clamp<int>(hangiaraba, 0, 17);
  const int packed = sondegerler[static_cast<size_t>(k)];
  // For 453025: stat 0 is 453025 / 10000 = 45, stat 1 is 4530 % 100 = 30, stat 2 is 453025 % 100 =
  // 25.
  return stat == 0 ? packed / 10000 : stat == 1 ? (packed / 100) % 100 : packed % 100;
}

void menudatabase::set_bar(size_t panel, int v) {
  RectTransform* rt = panels[panel];
  // A value of 30 gives half the full length. Nothing clamps it, so a value above 60 draws longer
  // than full scale.
  if (rt) rt->scale = {static_cast<float>(v) / kBarFullScale, kBarThickness};
}

void menudatabase::show_markers(int stat, int v, int m) {
  auto set = [this](size_t i, bool on) {
    if (i < imageler.size() && imageler[i]) imageler[i]->set_active(on);
  };
  // Below the maximum the buy and plus markers show; at or above it only the max marker does.
  const bool can = v < m;
  set(buy_marker(stat), can);
  set(plus_marker(stat), can);
  set(max_marker(stat), !can);
}

// Takes the zero-based index, so the carousel passes its car number minus 1. Each price, bar and
// marker is redrawn, as none of them carries over from the previous car.
void menudatabase::degerdegistir(std::int32_t kacinciaraba) {
  hangiaraba = kacinciaraba;
  for (int s = 0; s < profile::upgrade_stats; ++s)
    if (static_cast<size_t>(s) < fiyatlar.size() && fiyatlar[static_cast<size_t>(s)])
      fiyatlar[static_cast<size_t>(s)]->set_count(step_price(value(s)));
  set_bar(kPowerMaxBar, maximum(profile::power));
  set_bar(kBrakeMaxBar, maximum(profile::brake));
  set_bar(kHandlingMaxBar, maximum(profile::handling));
  set_bar(kPowerBar, value(profile::power));
  set_bar(kHandlingBar, value(profile::handling));
  set_bar(kBrakeBar, value(profile::brake));
  for (int s = 0; s < profile::upgrade_stats; ++s) show_markers(s, value(s), maximum(s));
}

void menudatabase::buy_step(int stat) {
  UIManagerMenu* m = UIManagerMenu::Instance;
  if (!m || hangiaraba < 0 || hangiaraba >= static_cast<int>(kayitlidegerler.size())) return;
  const int v = value(stat);
  const int max = maximum(stat);
  const int cost = step_price(v);
  // Money is tested before the limit: a full stat that costs more than the player has plays the
  // error sound, while an affordable one does nothing and costs nothing.
  if (m->money < cost) {
    m->errorcal();
    return;
  }
  if (v >= max) return;
  m->cashcal();
  m->moneydatabaseeksilt(cost);

  const int nv = v + profile::upgrade_step_size;
  std::string& entry = kayitlidegerler[static_cast<size_t>(hangiaraba)];
  // Overwrites just this stat's two digits; the other two stats stay as they are.
  entry.replace(static_cast<size_t>(2 * stat), 2, two_text(nv));

  const std::string key = profile::upgrade_steps_key(hangiaraba);
  // A car with no saved steps starts from "000", one digit per stat.
  if (!profile::has(key)) profile::set_text(key, "000");
  profile::Steps steps = profile::read_upgrade_steps(profile::get_text(key));
  // Steps are counted down from the top. If the step size were 5, a maximum of 50 and a new value
  // of 40 would leave two steps to go, giving upgrade_step_max - 2.
  steps[static_cast<size_t>(stat)] = profile::upgrade_step_max - (max - nv) / profile::upgrade_step_size;
  profile::set_text(key, profile::write_upgrade_steps(steps));

  kayitlidegerlerlong.clear();
  // The saved text is rebuilt from all cars in index order, the order in which start() cuts it up
  // again.
  for (const std::string& e : kayitlidegerler) kayitlidegerlerlong += e.substr(0, 6);
  if (static_cast<size_t>(stat) < fiyatlar.size() && fiyatlar[static_cast<size_t>(stat)])
    fiyatlar[static_cast<size_t>(stat)]->set_count(step_price(nv));
  profile::set(profile::keys::kayitlidegerler, kayitlidegerlerlong);

  // The maximum bars depend only on the car, so just the value bars are redrawn.
  set_bar(kPowerBar, value(profile::power));
  set_bar(kHandlingBar, value(profile::handling));
  set_bar(kBrakeBar, value(profile::brake));
  // Before that point the buy and plus markers already showing remain right.
  if (nv == max) show_markers(stat, nv, max);
}

// The numbers match the digit pairs in an entry: power first, then handling, then brake.
void menudatabase::powerbutton() { buy_step(0); }
void menudatabase::handlingbutton() { buy_step(1); }
void menudatabase::brakebutton() { buy_step(2); }

}  // namespace nl::game

using nl::game::menudatabase;
NL_REFLECT(menudatabase) {
  field("kayitlidegerler", &menudatabase::kayitlidegerler);
  field("kayitlidegerlerlong", &menudatabase::kayitlidegerlerlong);
  field("hangiaraba", &menudatabase::hangiaraba);
  // A static member has no member pointer for field(), so it is read through a function.
  computed("sondegerler", [](const menudatabase&) { return menudatabase::sondegerler; });
  field("imageler", &menudatabase::imageler);
  // The bars' lengths (their x scale), panel1 to panel6.
  computed("panel_scales", [](const menudatabase&) {
    std::vector<float> out;
    // An unset panel reports 0, which keeps the list at six entries in panel order.
    for (nl::RectTransform* rt : menudatabase::panels) out.push_back(rt ? rt->scale.x : 0.0f);
    return out;
  });
  field("fiyatlar", &menudatabase::fiyatlar);
  op("powerbutton", &menudatabase::powerbutton);
  op("handlingbutton", &menudatabase::handlingbutton);
  op("brakebutton", &menudatabase::brakebutton);
  op("degerdegistir", &menudatabase::degerdegistir);
}
