// Animator: named states, each a clip of keyframed tracks, played on UI elements (or any
// object: a position track on an object without RectTransform moves its local position).
//
//   Clip in;  // "girispanelduzu": slide in from the left and fade in
//   in.position("", {{0, {-900, 0}}, {0.35f, {0, 0}, Ease::out_cubic}});
//   in.alpha("", {{0, 0}, {0.25f, 1}});
//   in.active("", {{0, 1}});
//   anim.add_state("girispanelduzu", std::move(in));
//   anim.play("girispanelduzu");
//
// Tracks target the animator's object ("") or a descendant by path ("panel/title").
// play() starts the state from its beginning and applies its first frame at once;
// play_current() replays the last state played; state() names it (the harness reads the
// "state" property). A finished clip holds its last frame. Animators advance in the
// frame's animation phase with unscaled time by default, so menus animate while the game
// is paused; use_unscaled_time = false makes one follow the game clock.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

class GameObject;
class RectTransform;
class CanvasGroup;

enum class Ease {
  linear,
  step,
  in_quad,
  out_quad,
  in_out_quad,
  in_cubic,
  out_cubic,
  in_out_cubic,
  out_back,
  in_back,
  out_elastic
};
float apply_ease(Ease e, float t);

enum class TrackProperty { position, scale, rotation, alpha, active };

struct Keyframe {
  float time = 0;  // seconds from the clip's start
  // On UI elements position and scale use x, y (canvas units / factors) and rotation uses
  // x (degrees, counter-clockwise). On other objects position is the local position, scale
  // the local scale (a z of 0 reads as 1, so 2D keys keep depth) and rotation the local
  // Euler angles. alpha and active use x.
  Vec3 value{0, 0, 0};
  Ease ease = Ease::linear;  // how the value travels from the previous key to this one
  Keyframe() = default;
  Keyframe(float t, Vec2 v, Ease e = Ease::linear) : time(t), value(v.x, v.y, 0), ease(e) {}
  Keyframe(float t, Vec3 v, Ease e = Ease::linear) : time(t), value(v), ease(e) {}
  Keyframe(float t, float v, Ease e = Ease::linear) : time(t), value(v, 0, 0), ease(e) {}
};

struct Track {
  TrackProperty property = TrackProperty::position;
  std::string target;          // "" = the animator's object, else a path of child names
  std::vector<Keyframe> keys;  // in time order
  Vec3 sample(float t) const;
};

struct Clip {
  std::vector<Track> tracks;
  bool loop = false;
  float speed = 1;

  Clip& position(std::string target, std::initializer_list<Keyframe> keys);
  Clip& scale(std::string target, std::initializer_list<Keyframe> keys);
  Clip& rotation(std::string target, std::initializer_list<Keyframe> keys);
  Clip& alpha(std::string target, std::initializer_list<Keyframe> keys);
  // 0/1 values; active tracks always step (no blending).
  Clip& active(std::string target, std::initializer_list<Keyframe> keys);
  Clip& add(Track track);
  float length() const;  // time of the last key of any track
};

class Animator : public Component {
 public:
  Animator();
  ~Animator() override;

  bool use_unscaled_time = true;
  float speed = 1;

  void add_state(std::string name, Clip clip);
  bool has_state(std::string_view name) const;
  // Starts the named state from its beginning. Unknown names are logged and ignored.
  void play(std::string_view name);
  void play_current();  // replays the last state played (nothing if none)
  void stop();          // holds the current frame
  const std::string& state() const { return current_name_; }
  bool is_playing() const { return playing_; }
  float state_time() const { return time_; }
  // Jumps the current state to its end (tests, skipping intros).
  void finish();

  // Advances by dt (UiSystem calls this with the right clock).
  void advance(float scaled_dt, float unscaled_dt);
  // Whether this animator should advance even though its own object is switched off
  // (its clip may switch it on).
  bool wants_advance() const;

 private:
  struct Binding {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
  };
  struct State {
    std::string name;
    Clip clip;
    std::vector<Binding> bindings;  // per track, resolved on first play
    bool resolved = false;
    float length = 0;
  };
  void resolve(State& s);
  void apply(State& s, float t);
  std::vector<State> states_;
  int current_ = -1;
  std::string current_name_;
  float time_ = 0;
  bool playing_ = false;
};

}  // namespace nl
