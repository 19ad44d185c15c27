/*
 * Samples keyframed tracks and writes the values to UI elements or plain objects. play picks a
 * state by name, binds its tracks to objects on first use and applies time 0; advance then moves
 * the clock and applies the clip again until it ends or wraps. The states share one clock and one
 * current index, so starting a state leaves the previous one where it stood. Bindings are plain
 * pointers looked up once, so the target objects and their components must outlive the use of the
 * state.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/registry.h"

namespace nl {

float apply_ease(Ease e, float t) {
  // Times outside 0 to 1 give the end values. Between the ends the back and elastic curves leave
  // that range on purpose, so results must not be assumed to lie within it.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Ease::linear:
      return t;
    case Ease::step:
      return t < 1 ? 0.0f : 1.0f;
    case Ease::in_quad:
      return t * t;
    case Ease::out_quad:
      return 1 - (1 - t) * (1 - t);
    case Ease::in_out_quad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::in_cubic:
      return t * t * t;
    case Ease::out_cubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::in_out_cubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::out_back: {
      // u runs from -1 to 0. At t = 0 the sum is 1 - 2.70158 + 1.70158 = 0; at t = 0.5 it is about
      // 1.088, the overshoot before settling at 1.
      const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::in_back: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return c3 * t * t * t - c1 * t * t;
    }
    case Ease::out_elastic: {
      // The ends are returned exactly, because the formula would give about 1.0005 at t = 1 and
      // leave the value slightly off its key.
      if (t <= 0 || t >= 1) return t;
      const float c4 = 2.0943951f;  // 2*pi/3
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
  }
  return t;
}

Vec3 Track::sample(float t) const {
  if (keys.empty()) return {0, 0, 0};
  // The first and last values hold outside the keys. A single key is also settled by these two
  // checks, so the code below has a key on either side of t.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Clips have a handful of keys: a linear walk beats a search.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  if (property == TrackProperty::active) return a.value;
  const float span = b.time - a.time;
  // Keys at 0 s (-900) and 0.35 s (0, out_cubic) sampled at 0.175 s give u = 0.5, e = 0.875 and
  // -900 + 900 * 0.875 = -112.5. The ease comes from the later key.
  const float u = span > 0 ? (t - a.time) / span : 1.0f;
  const float e = apply_ease(b.ease, u);
  return a.value + (b.value - a.value) * e;
}

namespace {
Clip& add_track(Clip& c, TrackProperty p, std::string target, std::initializer_list<Keyframe> keys) {
  Track t;
  t.property = p;
  t.target = std::move(target);
  t.keys.assign(keys.begin(), keys.end());
  // sample() and length() rely on time order. The sort is stable so that two keys at the same time
  // stay as written, which makes a jump from the first value to the second.
  std::stable_sort(t.keys.begin(), t.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  c.tracks.push_back(std::move(t));
  return c;
}
}  // namespace

Clip& Clip::position(std::string target, std::initializer_list<Keyframe> keys) {
  return add_track(*this, TrackProperty::position, std::move(target), keys);
}
Clip& Clip::scale(std::string target, std::initializer_list<Keyframe> keys) {
  return add_track(*this, TrackProperty::scale, std::move(target), keys);
}
Clip& Clip::rotation(std::string target, std::initializer_list<Keyframe> keys) {
  return add_track(*this, TrackProperty::rotation, std::move(target), keys);
}
Clip& Clip::alpha(std::string target, std::initializer_list<Keyframe> keys) {
  return add_track(*this, TrackProperty::alpha, std::move(target), keys);
}
Clip& Clip::active(std::string target, std::initializer_list<Keyframe> keys) {
  return add_track(*this, TrackProperty::active, std::move(target), keys);
}
Clip& Clip::add(Track track) {
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  tracks.push_back(std::move(track));
  return *this;
}

// The longest track sets the length; shorter ones hold their last value until then.
float Clip::length() const {
  float l = 0;
  for (const Track& t : tracks)
    if (!t.keys.empty()) l = std::max(l, t.keys.back().time);
  return l;
}

// ---------------------------------------------------------------------------------------
Animator::Animator() { ui_registry::add(this); }
Animator::~Animator() { ui_registry::remove(this); }

void Animator::add_state(std::string name, Clip clip) {
  for (State& s : states_) {
    if (s.name == name) {
      s.clip = std::move(clip);
      // The old bindings belong to the old clip's tracks; clearing the flag makes the next play()
      // or finish() look them up again.
      s.resolved = false;
      s.length = s.clip.length();
      return;
    }
  }
  State s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  s.length = s.clip.length();
  states_.push_back(std::move(s));
  if (current_ >= 0) {
    // current_ indexes states_; a push_back keeps indices valid.
  }
}

bool Animator::has_state(std::string_view name) const {
  return std::any_of(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; });
}

void Animator::resolve(State& s) {
  // Bindings run parallel to the tracks by index. A track whose child is missing keeps an empty
  // binding, which apply() skips, so the rest of the clip still plays.
  s.bindings.assign(s.clip.tracks.size(), Binding{});
  for (size_t i = 0; i < s.clip.tracks.size(); ++i) {
    const Track& tr = s.clip.tracks[i];
    Transform* t = &game_object().transform();
    if (!tr.target.empty()) t = t->find(tr.target);
    if (!t) {
      log::warn("ui: animator on '{}', state '{}': no child '{}'", game_object().name(), s.name, tr.target);
      continue;
    }
    Binding& b = s.bindings[i];
    b.object = &t->game_object();
    b.rect = b.object->get<RectTransform>();
    if (tr.property == TrackProperty::alpha) {
      b.group = b.object->get<CanvasGroup>();
      // Alpha is written through a CanvasGroup, so a target without one gets it here.
      if (!b.group) b.group = &b.object->add<CanvasGroup>();
    }
  }
  s.resolved = true;
}

void Animator::apply(State& s, float t) {
  for (size_t i = 0; i < s.clip.tracks.size(); ++i) {
    const Track& tr = s.clip.tracks[i];
    const Binding& b = s.bindings[i];
    if (!b.object || tr.keys.empty()) continue;
    switch (tr.property) {
      case TrackProperty::position: {
        const Vec3 v = tr.sample(t);
        if (b.rect)
          b.rect->anchored_position = {v.x, v.y};
        else
          b.object->transform().set_local_position(v);
        break;
      }
      case TrackProperty::scale: {
        const Vec3 v = tr.sample(t);
        if (b.rect)
          b.rect->scale = {v.x, v.y};
        else
          b.object->transform().set_local_scale({v.x, v.y, v.z == 0 ? 1.0f : v.z});
        break;
      }
      case TrackProperty::rotation: {
        const Vec3 v = tr.sample(t);
        if (b.rect)
          b.rect->rotation = v.x;
        else
          b.object->transform().set_local_euler_angles(v);
        break;
      }
      case TrackProperty::alpha:
        if (b.group) b.group->alpha = tr.sample(t).x;
        break;
      case TrackProperty::active: {
        // Before its first key an active track leaves the object alone, so a clip can
        // slide a panel out and only then switch it off.
        if (t < tr.keys.front().time) break;
        const bool on = tr.sample(t).x > 0.5f;
        // Called only on a change, so a held value does not switch the object again every frame.
        if (b.object->active_self() != on) b.object->set_active(on);
        break;
      }
    }
  }
}

void Animator::play(std::string_view name) {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name != name) continue;
    current_ = static_cast<int>(i);
    if (current_name_ != name) current_name_.assign(name.data(), name.size());
    time_ = 0;
    playing_ = true;
    State& s = states_[i];
    if (!s.resolved) resolve(s);
    // Applying time 0 now puts the object in its starting pose without waiting for the next
    // advance().
    apply(s, 0);
    // A clip whose keys all lie at time 0 is finished once applied.
    if (s.length <= 0) playing_ = false;
    return;
  }
  log::warn("ui: animator on '{}' has no state '{}'", game_object().name(), name);
}

void Animator::play_current() {
  if (current_ < 0) return;
  // play() takes a view and may write current_name_, so it is given a copy.
  const std::string name = current_name_;
  play(name);
}

void Animator::stop() { playing_ = false; }

void Animator::finish() {
  if (current_ < 0) return;
  State& s = states_[static_cast<size_t>(current_)];
  // play() has normally bound the state already; this covers a clip replaced since then.
  if (!s.resolved) resolve(s);
  time_ = s.length;
  apply(s, time_);
  playing_ = false;
}

bool Animator::wants_advance() const {
  if (!playing_ || !enabled()) return false;
  const GameObject& go = game_object();
  if (go.active_in_hierarchy()) return true;
  // Switched off itself but under an active parent: its clip may be what switches it on.
  const Transform* p = go.transform().parent();
  // An object that is off under an inactive parent does not advance, as switching it on would
  // still not show it.
  return !go.active_self() && (!p || p->game_object().active_in_hierarchy());
}

void Animator::advance(float scaled_dt, float unscaled_dt) {
  if (!playing_ || current_ < 0) return;
  State& s = states_[static_cast<size_t>(current_)];
  // The speeds multiply: a 0.02 s frame at animator speed 2 and clip speed 0.5 advances 0.02 s.
  const float dt = (use_unscaled_time ? unscaled_dt : scaled_dt) * speed * s.clip.speed;
  time_ += dt;
  if (time_ >= s.length) {
    if (s.clip.loop && s.length > 0) {
      // The remainder carries over, so loops keep their rhythm: with length 0.5, a time of 0.58
      // becomes 0.08.
      time_ = std::fmod(time_, s.length);
    } else {
      // Clamped to the end so the apply() below lands exactly on the last keys, even after a long
      // frame.
      time_ = s.length;
      playing_ = false;
    }
  }
  apply(s, time_);
}

}  // namespace nl

NL_REFLECT_NAMED(nl::Animator, Animator) {
  // Writing this property calls play(), so setting the name of the current state restarts it.
  property(
      "state", [](const nl::Animator& a) { return a.state(); }, [](nl::Animator& a, std::string s) { a.play(s); });
  computed("playing", [](const nl::Animator& a) { return a.is_playing(); });
  field("use_unscaled_time", &nl::Animator::use_unscaled_time);
}
