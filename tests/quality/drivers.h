// Players made of injected input, for the whole-game suites: an autopilot that drives a run
// the way a careful player would (throttle, lane changes around the traffic, nitro on a clear
// road), and a monkey that presses whatever it likes. Both only ever inject keys, touches and
// tilt, so everything they do goes through the real input module, bindings and UI.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "driving/velocitytest.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"

namespace nl::quality {

// Holds a key down while wanted, with one injection per change.
class KeyHold {
 public:
  explicit KeyHold(Key k) : key_(k) {}
  void want(bool down) {
    if (down != down_) Input::inject_key(key_, down);
    down_ = down;
  }
  bool down() const { return down_; }

 private:
  Key key_;
  bool down_ = false;
};

class Autopilot {
 public:
  static constexpr std::array<float, 4> kLanes{292.05f, 295.35f, 298.65f, 301.95f};
  static constexpr float kLookAhead = 120.0f;  // m

  // Call once per frame before engine.frame(); does nothing outside a run.
  void drive(Engine& engine) {
    game::velocitytest* car = game::velocitytest::Instance;
    if (!car || car->finishmi || car->surebittimi || car->kazami) {
      release();
      return;
    }
    const Vec3 me = car->game_object().transform().position();
    cars_.clear();
    engine.scenes().active().find_all_with_tag("trafikarabalar", cars_);
    std::array<float, 4> gap;
    gap.fill(kLookAhead);
    for (GameObject* c : cars_) {
      if (!c->active_in_hierarchy()) continue;
      const Vec3 p = c->transform().position();
      const float ahead = p.z - me.z;
      if (ahead < -7.0f || ahead > kLookAhead) continue;
      for (size_t l = 0; l < kLanes.size(); ++l)
        if (std::abs(p.x - kLanes[l]) < 2.2f) gap[l] = std::min(gap[l], std::max(0.0f, ahead));
    }
    // The nearest lane among the freest ones; stay put unless another is clearly better.
    size_t here = 0;
    for (size_t l = 1; l < kLanes.size(); ++l)
      if (std::abs(me.x - kLanes[l]) < std::abs(me.x - kLanes[here])) here = l;
    size_t best = here;
    for (size_t l = 0; l < kLanes.size(); ++l) {
      const float better = gap[l] - gap[best];
      if (better > 15.0f || (better > -1.0f && std::abs(float(l) - float(here)) < std::abs(float(best) - float(here))))
        best = l;
    }
    const float v = car->speed / 3.6f;              // m/s
    const float safe = std::max(18.0f, v * 1.6f);  // m: what braking or a lane change needs
    if (gap[here] > safe * 1.5f) best = here;
    // Only into a lane that is free beside the car as well.
    if (best != here && gap[best] < 4.0f) best = here;
    target_ = kLanes[best];
    const float dx = target_ - me.x;
    right_.want(dx > 0.35f);
    left_.want(dx < -0.35f);
    const float ahead = std::min(gap[here], gap[best]);
    throttle_.want(ahead > safe);
    brake_.want(ahead < safe * 0.8f);
    nitro_.want(ahead >= kLookAhead && car->nosmiktar > 5.0f && car->speed > 60.0f && car->speed < 230.0f);
  }

  void release() {
    for (KeyHold* k : {&throttle_, &brake_, &left_, &right_, &nitro_}) k->want(false);
  }

 private:
  KeyHold throttle_{Key::w}, brake_{Key::s}, left_{Key::a}, right_{Key::d}, nitro_{Key::space};
  std::vector<GameObject*> cars_;
  float target_ = 0;
};

// Random play: holds and lets go of the driving keys, taps the pause and horn keys, taps and
// drags anywhere on the screen (which is how it reaches every button: pause, restart, the main
// menu, the garage's arrows and the city list), and tilts the phone now and then.
class Monkey {
 public:
  Monkey(std::uint64_t seed, Vec2 screen) : rng_(seed), screen_(screen) {}

  void play() {
    for (auto& h : holds_)
      if (rng_.range(0, 100) < 4) h.want(!h.down());
    if (rng_.range(0, 1000) < 6) tap_key(Key::p);       // pause / resume
    if (rng_.range(0, 1000) < 10) tap_key(Key::h);      // horn
    if (rng_.range(0, 1000) < 4) tap_key(Key::c);       // camera
    if (rng_.range(0, 1000) < 2) tap_key(Key::escape);  // back
    if (finger_down_) {
      if (rng_.range(0, 100) < 30) {
        Input::inject_touch(1, finger_, TouchPhase::ended);
        finger_down_ = false;
      } else {
        finger_ += Vec2(rng_.range(-20.0f, 20.0f), rng_.range(-20.0f, 20.0f));
        finger_ = glm::clamp(finger_, Vec2(0), screen_);
        Input::inject_touch(1, finger_, TouchPhase::moved);
      }
    } else if (rng_.range(0, 100) < 5) {
      finger_ = Vec2(rng_.range(0.0f, screen_.x), rng_.range(0.0f, screen_.y));
      Input::inject_touch(1, finger_, TouchPhase::began);
      finger_down_ = true;
    }
    if (rng_.range(0, 1000) < 5) {
      tilted_ = !tilted_;
      if (tilted_) Input::inject_tilt({rng_.range(-1.0f, 1.0f), -0.6f, -0.8f});
      else Input::clear_tilt();
    }
    for (Key k : pending_up_) Input::inject_key(k, false);
    pending_up_.clear();
    for (Key k : taps_) {
      Input::inject_key(k, true);
      pending_up_.push_back(k);
    }
    taps_.clear();
  }

 private:
  void tap_key(Key k) { taps_.push_back(k); }
  Random rng_;
  Vec2 screen_;
  std::array<KeyHold, 5> holds_{KeyHold(Key::w), KeyHold(Key::s), KeyHold(Key::a), KeyHold(Key::d),
                                KeyHold(Key::space)};
  std::vector<Key> taps_, pending_up_;
  Vec2 finger_{0};
  bool finger_down_ = false;
  bool tilted_ = false;
};

}  // namespace nl::quality
