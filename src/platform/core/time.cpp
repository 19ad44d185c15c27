/*
 * Static access to the current engine's TimeState; only the suspended pair tolerates having no
 * engine.
 */
#include "platform/core/time.h"

#include <algorithm>
#include <limits>

#include "platform/core/engine.h"

namespace nl {

static TimeState& state() { return Engine::current().time(); }

float Time::delta_time() {
  const TimeState& t = state();
  return t.in_fixed_step ? TimeState::fixed_delta : t.delta;
}
float Time::unscaled_delta_time() { return state().unscaled_delta; }
// Narrowing costs precision in long runs: near 131072 s a float advances in steps of 1/64 s, while
// time_precise keeps the double.
float Time::time() { return static_cast<float>(state().time); }
double Time::time_precise() { return state().time; }
float Time::unscaled_time() { return static_cast<float>(state().unscaled_time); }
float Time::time_scale() { return state().time_scale; }
// NaN fails the comparison with 0 and so takes the zero branch.
void Time::set_time_scale(float scale) { state().time_scale = scale > 0 ? std::min(scale, std::numeric_limits<float>::max()) : 0; }
bool Time::suspended() { return Engine::has_current() && state().suspended; }
void Time::set_suspended(bool on) {
  if (Engine::has_current()) state().suspended = on;
}
std::uint64_t Time::frame_count() { return state().frame_count; }

}  // namespace nl
