// Time as game code reads it. Scaled values stop when the time scale is 0; unscaled ones
// never do. Inside fixed_update, delta_time() is the fixed step.
#pragma once

#include <cstdint>

namespace nl {

struct TimeState {
  static constexpr float fixed_delta = 0.02f;  // s, one physics step
  static constexpr float max_delta = 0.1f;     // s, longest frame the game ever sees
  // Fixed steps one frame may run. A frame at the longest delta and time scale 1 needs 5;
  // beyond the cap (a huge time scale) the rest of the frame's game time is dropped, so a
  // frame always ends.
  static constexpr int max_steps_per_frame = 8;

  double time = 0;           // scaled seconds since the engine started
  double unscaled_time = 0;  // real (or virtual) seconds since the engine started
  double fixed_time = 0;     // scaled time of the last fixed step
  float delta = 0;           // this frame, scaled
  float unscaled_delta = 0;  // this frame, clamped, unscaled
  float time_scale = 1;
  // The platform holds the game still (a full-screen advert is up, as a phone pauses an app
  // under one): no game time passes and the game's own steps do not run; see Engine::frame.
  bool suspended = false;
  std::uint64_t frame_count = 0;
  bool in_fixed_step = false;
  double accumulator = 0;  // scaled time not yet consumed by fixed steps
  std::uint64_t dropped_steps = 0;   // fixed steps dropped by the cap, since the start
  std::uint64_t dropping_frames = 0; // frames that dropped some
  float interpolation = 0; // 0..1 between the last two physics states, for rendering
};

class Time {
 public:
  static float delta_time();
  static float unscaled_delta_time();
  static float fixed_delta_time() { return TimeState::fixed_delta; }
  static float time();
  static double time_precise();
  static float unscaled_time();
  static float time_scale();
  static void set_time_scale(float scale);  // negative values (and NaN) are taken as 0, infinity as the largest float
  // The platform's hold on the game (independent of the time scale, which the game owns).
  static bool suspended();
  static void set_suspended(bool on);
  static std::uint64_t frame_count();
};

}  // namespace nl
