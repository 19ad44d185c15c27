// Engine: one per process in the game, one per test. Holds the clock, the generator, the
// scenes, the timers and sequences, and the modules that plug into the frame.
// Engine::current() is the most recently constructed live engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/sequence.h"
#include "platform/core/subsystem.h"
#include "platform/core/time.h"

namespace nl {

class Component;
class GameObject;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool has_current();

  TimeState& time() { return time_; }
  Random& random() { return random_; }
  SceneManager& scenes() { return scenes_; }

  // Modules. The engine owns them; they run in the order they were added. Tear-down is
  // in reverse order, after the scenes are unloaded.
  template <typename T>
  T& add_subsystem(std::unique_ptr<T> s) {
    T& ref = *s;
    subsystems_.push_back(std::move(s));
    return ref;
  }
  template <typename T>
  T* subsystem() const {
    for (const auto& s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Subsystem>>& subsystems() const { return subsystems_; }

  // One frame. raw_dt is the unscaled frame time in seconds (clamped to 0.1).
  //
  // The frame order, kept true here and nowhere else:
  //   1  input (subsystems' begin_frame)
  //   2  scene swap; queued awake/on_enable
  //   3  start for components that have not started
  //   4  fixed steps while the accumulator holds 0.02 s: fixed_update, then the physics
  //      step and its collision callbacks (subsystems' fixed_step)
  //   5  UI pointer events
  //   6  update
  //   7  timers that fell due, in due order
  //   8  sequences whose waits ended
  //   9  late_update
  //   10 animation players, particles, audio parameters (subsystems' animate)
  //   11 render; then end_frame and deferred destroys
  // While the platform holds the game (TimeState::suspended, read at the frame's start),
  // no game time passes and steps 2-4 and 6-9 are left out: the modules still read input,
  // deliver UI events, animate and draw, so an overlay on top stays alive and the game
  // under it stands exactly where it was.
  void frame(float raw_dt);

  // Timers and sequences (Component's invoke/start_sequence land here).
  void add_timer(Component* owner, std::function<void()> fn, float delay, float period, bool repeating);
  void cancel_timers(Component* owner);
  void start_sequence(Component* owner, Sequence seq);
  void stop_sequences(Component* owner);
  size_t timer_count() const;
  size_t sequence_count() const;

  // Deferred destruction (GameObject::destroy).
  void queue_destroy(GameObject* obj);
  // Called by Component's destructor path: drops its timers and sequences.
  void forget(Component* c);

  // Requests the loop to end (the app checks it after every frame).
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

 private:
  void game_steps_before_ui();  // 2-4
  void game_steps_after_ui();   // 6-9
  void run_timers();
  void run_sequences();
  void destroy_queued();
  template <typename Fn>
  void each_component(Fn&& fn);

  struct Timer {
    Component* owner;
    std::function<void()> fn;
    double due;
    float period;
    bool repeating;
    std::uint64_t order;
    bool dead;
  };
  struct Running {
    Component* owner;
    Sequence::Handle handle;
  };

  TimeState time_;
  Random random_;
  SceneManager scenes_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  std::vector<Timer> timers_;
  std::vector<Timer> timers_added_;   // added while timers run
  std::vector<size_t> due_scratch_;
  std::vector<Running> sequences_;
  std::vector<Running> sequences_added_;
  std::vector<GameObject*> destroy_queue_;
  std::uint64_t timer_order_ = 0;
  bool running_timers_ = false;
  bool running_sequences_ = false;
  bool quit_requested_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace nl
