// DailyRewards: the wheel of fortune with its six-hour countdown, the daily panel, and the
// gift panel with its two one-time social rewards.
//
// The countdown is rebuilt at every menu set-up from the stored start moment (two clock
// texts, "HH:mm:ss" and "MM/dd/yyyy", read through the wall-clock service so replays and
// the harness's `clock` command pin it) and ticks once a second on the controller's timer.
// The elapsed time is real calendar arithmetic between the two moments, and the countdown
// never shows more than the six-hour period however the clock was moved.
//
// A spin counts towards car 18 (the tenth owns it), plays the wheel's video or an
// interstitial on the advert route that pays nobody, starts the wheel at full speed and
// restarts the countdown. The wheel slows by frame time, in the controller's frame step;
// when it stops, its angle picks the prize. Once the spin's advert has left the screen the
// reward route is the menu's again, so later money videos of the same visit still pay.
//
// Main thread only; everything ends with the menu scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nl {
class Animator;
class Button;
class GameObject;
class Text;
}  // namespace nl

namespace nl::game {

class MenuHost;
struct MenuVideoFields;

// The menu controller's fields for the wheel, the daily panel and the gift panel
// (UIManagerMenu carries them).
struct DailyRewardFields {
  std::string sistemsaati;       // local time at set-up, "HH:mm:ss"
  std::string sistemtarihi;      // local date at set-up, "MM/dd/yyyy"
  std::string eskisistemsaati;   // the stored start of the countdown
  std::string eskisistemtarihi;
  std::int32_t gerisayimsaniye = 0;  // seconds since the stored start, at set-up
  std::int32_t gerisayim = 0;        // seconds to the next spin; 0 or less: a spin is ready
  std::int32_t saat = 0, dakika = 0, saniye = 0;  // the countdown last shown
  std::string gerisayimtext;         // the text last put on the two countdown labels
  Text* gerisayimtextcanvas = nullptr;  // the daily panel's countdown
  Text* moregametext = nullptr;         // the main screen's, under the daily button
  Button* gerisayimbutton = nullptr;    // spin
  std::int32_t kacwheelfortune = 0;     // spins so far ("kacwheelfortune")
  GameObject* wheelfortune = nullptr;   // shown while the wheel turns
  GameObject* wheelfortuneici = nullptr;  // the turning wheel
  bool wheelfortunehazirmi = false;       // the wheel is turning
  float wheelfortunehiz = 3;              // degrees per frame
  std::int32_t kacinciwheelfortune = 0;   // segment the last spin stopped on
  Animator* zartextanim = nullptr;        // the "not yet" hint by the spin button
  Animator* gunlukgirisanim = nullptr;    // the daily button
  Animator* gunlukpanelanim = nullptr;    // the daily panel
  Animator* hediyepanelianim = nullptr;   // the gift panel
  Button* facebookbutton = nullptr;       // gift panel: the social page, once per profile
  Button* youtubebutton = nullptr;        // gift panel: the video channel, once per profile
  // Our own: the daily panel's read-out of what the last spin won, popped in when it stops.
  Text* prize_text = nullptr;
  Animator* prize_anim = nullptr;  // "prizeduzu" when a spin settles
};

class DailyRewards {
 public:
  static constexpr std::int32_t kPeriod = 21600;  // seconds between spins (six hours)
  static constexpr float kStartSpeed = 3;         // degrees per frame at the start of a spin
  static constexpr float kSlowdownPerSecond = 0.2f;  // degrees per frame, lost each second
  static constexpr int kSpinsForCar = 10;
  static constexpr int kWheelCar = 18;
  static constexpr int kSegments = 16;
  static constexpr int kEmptySegment = 13;
  static constexpr std::int32_t kSocialPageReward = 5000;
  static constexpr std::int32_t kVideoChannelReward = 3000;

  // The gift panel offers the menu's money video too: it reads the video fields' button
  // and once-per-visit latch.
  DailyRewards(MenuHost& host, DailyRewardFields& fields, const MenuVideoFields& videos)
      : host_(host), f_(fields), videos_(videos) {}

  // Scene set-up, step 14 of the controller's: the countdown from the stored start moment,
  // the start moment written on a profile's first visit, and the one-second tick.
  void setup();
  // The controller's frame step, after the icon turns: the spin-down, and the reward route
  // given back to the menu once the spin's advert is gone.
  void update();

  void sayim();
  void zarbutton();
  void gunlukgiristakemoney();
  void gunlukgiris();
  void gunlukgiristersi();
  void hediyebutton();
  void hediyebuttontersi();
  void facebooklike();
  void youtobebutton();
  void refresh();

 private:
  void settle();
  void show_countdown_text(std::string_view text);
  MenuHost& host_;
  DailyRewardFields& f_;
  const MenuVideoFields& videos_;
  // The menu music's mute before the spin muted it; the spin gives it back as it was, so a
  // player who switched the music off does not hear it come back.
  bool music_was_muted_ = false;
  // The spin's advert: 1 while it may be on screen, 2 once it has left (the route goes
  // back at the frame after, when its last event has been delivered).
  int route_wait_ = 0;
  char countdown_[16] = {};
};

// --- The rules, for the service and its tests.

// Seconds since 1970-01-01 00:00:00 of a moment given as the two clock texts, false when
// the texts do not hold a real date and time.
bool clock_moment(std::string_view date_text, std::string_view time_text, std::int64_t& seconds);
// Seconds from the stored moment to now, by the calendar. A stored moment that does not
// read as one counts as a whole period ago (the spin is ready, and its spin writes a clean
// moment again).
std::int64_t seconds_between(std::string_view then_date, std::string_view then_time, std::string_view now_date,
                             std::string_view now_time);
// The countdown left after `elapsed` seconds: the period minus the elapsed time, never more
// than the period (a clock set back does not lengthen the wait).
std::int32_t countdown_after(std::int64_t elapsed);
// The segment (1..16) under the pointer at a local z rotation in degrees; the float angle
// is widened to double before it meets the bounds, and a bound belongs to the segment below.
int wheel_segment(float angle_degrees);
// The upper bounds of segments 16, 1, 2, ..., 15 in degrees (segment 16 starts above the
// last and wraps round to the first): what the wheel's artwork is drawn from.
const std::array<double, 16>& wheel_upper_bounds();
// The money of a segment (0 for the empty segment 13).
std::int32_t wheel_prize(int segment);

}  // namespace nl::game
