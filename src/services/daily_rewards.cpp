// DailyRewards: the countdown, the spin, the spin-down and the prize table.
// The daily and gift panels and the social rewards are in gift_rewards.cpp.
#include "services/daily_rewards.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "platform/ads/ads.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/i18n/localization.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/encodings.h"
#include "profile/money.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"
#include "services/menu_host.h"
#include "services/reward_receiver.h"

namespace nl::game {

namespace {

constexpr float kTickSeconds = 1.0f;  // the countdown's step, and the delay of its first
constexpr std::int64_t kDay = 86400;
constexpr int kFullTurn = 360;  // the start angle is a whole degree below this

// Upper bounds of segments 16, 1, 2, ..., 15 (the first range starts above 349.1 and wraps).
constexpr std::array<double, DailyRewards::kSegments> kUpperBound = {
    11.6, 34.1, 56.6, 79.1, 101.6, 124.1, 146.6, 169.1, 191.6, 214.1, 236.6, 259.1, 281.6, 304.1, 326.6, 349.1};
// Money per segment, index = segment - 1.
constexpr std::array<std::int32_t, DailyRewards::kSegments> kPrize = {
    35000, 2000, 3000, 10000, 5000, 500, 20000, 1000, 50, 300, 20000, 1000, 0, 900, 10, 2500};

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int days_in_month(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}
// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A digit at every one of the positions (the clock texts are read by position only).
bool digits_at(std::string_view s, std::initializer_list<size_t> positions) {
  for (size_t p : positions)
    if (p >= s.size() || !is_digit(s[p])) return false;
  return true;
}

void interactable(Button* b, bool on) {
  if (b) b->set_interactable(on);
}
void show(GameObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

// --- The rules.

bool clock_moment(std::string_view date, std::string_view time, std::int64_t& seconds) {
  if (date.size() != 10 || time.size() != 8 || !digits_at(date, {0, 1, 3, 4, 6, 7, 8, 9}) ||
      !digits_at(time, {0, 1, 3, 4, 6, 7}))
    return false;
  const int month = profile::clock_month(date);
  const int day = profile::two_digits_at(date, 3);
  const int year = profile::two_digits_at(date, 6) * 100 + profile::two_digits_at(date, 8);
  const int h = profile::clock_hours(time), mi = profile::clock_minutes(time), s = profile::clock_seconds(time);
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || h > 23 || mi > 59 || s > 59)
    return false;
  seconds = days_from_civil(year, month, day) * kDay + h * 3600 + mi * 60 + s;
  return true;
}

std::int64_t seconds_between(std::string_view then_date, std::string_view then_time, std::string_view now_date,
                             std::string_view now_time) {
  std::int64_t then = 0, now = 0;
  if (!clock_moment(then_date, then_time, then) || !clock_moment(now_date, now_time, now))
    return DailyRewards::kPeriod;
  return now - then;
}

std::int32_t countdown_after(std::int64_t elapsed) {
  if (elapsed <= 0) return DailyRewards::kPeriod;
  const std::int64_t left = DailyRewards::kPeriod - elapsed;
  return static_cast<std::int32_t>(std::max<std::int64_t>(left, std::numeric_limits<std::int32_t>::min()));
}

int wheel_segment(float angle_degrees) {
  const double a = static_cast<double>(angle_degrees);
  if (a > kUpperBound.back() || a <= kUpperBound.front()) return DailyRewards::kSegments;
  for (size_t i = 1; i < kUpperBound.size(); ++i)
    if (a <= kUpperBound[i]) return static_cast<int>(i);
  return DailyRewards::kSegments;
}

const std::array<double, 16>& wheel_upper_bounds() { return kUpperBound; }

std::int32_t wheel_prize(int segment) {
  if (segment < 1 || segment > DailyRewards::kSegments) return 0;
  return kPrize[static_cast<size_t>(segment - 1)];
}

// --- The countdown.

void DailyRewards::setup() {
  namespace k = profile::keys;
  // One reading of the clock makes both texts, so a set-up at midnight cannot pair the old
  // day's time with the new day's date.
  const std::tm now = profile::local_now();
  f_.sistemsaati = profile::clock_time_text(now);
  f_.sistemtarihi = profile::clock_date_text(now);
  if (profile::has(k::eskisistemsaati)) {
    f_.eskisistemsaati = profile::get(k::eskisistemsaati);
    f_.eskisistemtarihi = profile::get(k::eskisistemtarihi);
    const std::int64_t e = seconds_between(f_.eskisistemtarihi, f_.eskisistemsaati, f_.sistemtarihi, f_.sistemsaati);
    f_.gerisayimsaniye = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        e, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    f_.gerisayim = countdown_after(e);
  } else {
    // A profile's first visit: its first spin is six hours away.
    f_.gerisayimsaniye = 0;
    f_.eskisistemsaati = f_.sistemsaati;
    f_.eskisistemtarihi = f_.sistemtarihi;
    profile::set(k::eskisistemsaati, f_.sistemsaati);
    profile::set(k::eskisistemtarihi, f_.sistemtarihi);
    f_.gerisayim = kPeriod;
  }
  // Room for the longest text either label takes, so the ticks never allocate. The spin
  // button keeps the scene's state: pressed while the countdown runs, it shows the hint.
  f_.gerisayimtext.reserve(64);
  host_.owner().invoke_repeating([this] { sayim(); }, kTickSeconds, kTickSeconds);
}

void DailyRewards::show_countdown_text(std::string_view text) {
  if (f_.gerisayimtext != text) f_.gerisayimtext.assign(text.data(), text.size());
  if (f_.gerisayimtextcanvas) f_.gerisayimtextcanvas->set_text(text);
  if (f_.moregametext) f_.moregametext->set_text(text);
}

void DailyRewards::sayim() {
  if (f_.gerisayim <= 0) {
    show_countdown_text(Localization::text("spin"));
    interactable(f_.gerisayimbutton, true);
    return;
  }
  --f_.gerisayim;
  const std::int32_t g = f_.gerisayim;
  f_.saat = g / 3600;
  f_.dakika = (g % 3600) / 60;
  f_.saniye = (g % 3600) % 60;
  const int n = std::snprintf(countdown_, sizeof countdown_, "%02d:%02d:%02d", f_.saat, f_.dakika, f_.saniye);
  show_countdown_text(std::string_view(countdown_, n > 0 ? static_cast<size_t>(n) : 0));
}

void DailyRewards::gunlukgiristakemoney() {
  namespace k = profile::keys;
  f_.gerisayimsaniye = 0;
  const std::tm now = profile::local_now();
  f_.eskisistemsaati = profile::clock_time_text(now);
  f_.eskisistemtarihi = profile::clock_date_text(now);
  profile::set(k::eskisistemsaati, f_.eskisistemsaati);
  profile::set(k::eskisistemtarihi, f_.eskisistemtarihi);
  f_.gerisayim = kPeriod;
  interactable(f_.gerisayimbutton, false);
}

// --- The spin.

void DailyRewards::zarbutton() {
  if (f_.gerisayim > 0) {
    if (f_.zartextanim) f_.zartextanim->play("zartextduzu");
    host_.play_sound(MenuSound::error);
    return;
  }
  f_.kacwheelfortune = profile::saturating_add(f_.kacwheelfortune, 1);
  if (f_.kacwheelfortune == kSpinsForCar) host_.unlock_car(kWheelCar);
  profile::set(profile::keys::kacwheelfortune, f_.kacwheelfortune);

  if (AdmobAds* a = host_.ads()) {
    a->bolumayarla(kRewardRouteNobody);
    if (a->rewardedhazirmi())
      a->rewardedgoster();
    else
      a->interstialgoster();
    route_wait_ = 1;
  }

  if (f_.wheelfortuneici)
    f_.wheelfortuneici->transform().rotate({0, 0, static_cast<float>(Random::global().range(0, kFullTurn))});

  host_.play_sound(MenuSound::casino);
  host_.play_sound(MenuSound::click);
  if (AudioSource* m = host_.menu_music()) {
    music_was_muted_ = m->mute;
    m->mute = true;
  }
  show(f_.wheelfortune, true);
  if (f_.prize_text) f_.prize_text->set_text("");
  f_.wheelfortunehiz = kStartSpeed;  // every spin turns from full speed
  f_.wheelfortunehazirmi = true;

  gunlukgiristakemoney();
}

void DailyRewards::update() {
  // The spin's advert: its events are delivered in the input phase of the frame after it
  // leaves the screen (the reward first, then the close), so the route goes back to the
  // menu one frame later, when route 3 has already taken the spin's own reward.
  if (route_wait_ == 2) {
    route_wait_ = 0;
    if (AdmobAds* a = host_.ads())
      if (a->kacincibolum == kRewardRouteNobody) a->bolumayarla(kRewardRouteMenu);
  } else if (route_wait_ == 1 && ads::showing() == ads::Showing::none) {
    route_wait_ = 2;
  }

  if (!f_.wheelfortunehazirmi) return;
  f_.wheelfortunehiz -= Time::delta_time() * kSlowdownPerSecond;
  if (f_.wheelfortuneici) f_.wheelfortuneici->transform().rotate({0, 0, f_.wheelfortunehiz});
  if (f_.wheelfortunehiz <= 0) settle();
}

void DailyRewards::settle() {
  float a = f_.wheelfortuneici ? f_.wheelfortuneici->transform().local_euler_angles().z : 0.0f;
  if (a < 0 || a >= 360.0f) a = 0;  // the engine reads angles in [0, 360)
  const int segment = wheel_segment(a);
  const std::int32_t prize = wheel_prize(segment);
  f_.kacinciwheelfortune = segment;
  host_.play_sound(prize > 0 ? MenuSound::award1 : MenuSound::award2);
  if (prize > 0) host_.add_money(prize);

  show(f_.wheelfortune, false);
  if (AudioSource* m = host_.menu_music()) m->mute = music_was_muted_;
  f_.wheelfortunehazirmi = false;

  if (f_.prize_text) {
    if (prize > 0) {
      f_.prize_text->set_count(prize, "+");
    } else {
      f_.prize_text->set_key("wheel_no_luck");
    }
  }
  if (f_.prize_anim) f_.prize_anim->play("prizeduzu");
}

}  // namespace nl::game
