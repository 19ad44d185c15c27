// Component: the unit of game behaviour. The engine calls the virtual steps below in the
// frame order written above Engine::frame():
//   awake        when its object first becomes active in a live scene (scene set-up)
//   on_enable    after awake, and whenever it becomes enabled and active again
//   start        once, before its first update ("after set-up, before the first frame")
//   fixed_update every 0.02 s physics step (time scale 0 stops it)
//   update / late_update every frame while enabled and active in the hierarchy
//   on_collision_enter after a physics step, when one of its object's colliders starts touching another
//   on_disable / on_destroy when switched off / when its scene is unloaded
// A component is owned by its GameObject and never outlives it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace nl {

class GameObject;
class Transform;
class Scene;
class Component;

struct Collision {
  GameObject* other = nullptr;   // the other object
  Component* other_collider = nullptr;
  Vec3 impulse{0};               // total impulse of the step's contact resolution, world axes (N·s)
  Vec3 relative_velocity{0};
  Vec3 point{0};                 // a contact point, world space
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool is_active_and_enabled() const;

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void fixed_update() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_collision_enter(const Collision&) {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  // Timers, in scaled game time. Due calls run in the frame's timer phase, in due order.
  // A repeating timer whose period is shorter than a frame runs once for every period that
  // elapsed (catching up), and a period of 0 or less runs it once a frame.
  void invoke(std::function<void()> fn, float delay);
  void invoke_repeating(std::function<void()> fn, float delay, float period);
  void cancel_invokes();
  // Starts a sequence at once; it runs up to its first wait before this returns.
  void start_sequence(Sequence seq);
  void stop_sequences();

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enable_notified_ = false;  // on_enable delivered and not yet matched by on_disable
};

}  // namespace nl
