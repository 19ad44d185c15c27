#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace nl {
namespace {
Engine* g_current = nullptr;
// Periods a repeating timer may fall behind and still fire for each one.
constexpr double kMaxTimerCatchUp = 64;
}

Engine::Engine() : previous_(g_current) {
  g_current = this;
  timers_.reserve(64);
  timers_added_.reserve(16);
  sequences_.reserve(32);
  sequences_added_.reserve(16);
  due_scratch_.reserve(64);
}

Engine::~Engine() {
  scenes_.unload_all();
  for (auto& r : sequences_)
    if (r.handle) r.handle.destroy();
  sequences_.clear();
  timers_.clear();
  while (!subsystems_.empty()) subsystems_.pop_back();
  // Engines may end out of order (a test fixture replacing its engine makes the new one
  // first): unlink this one, so current() never hands out an engine that has gone.
  if (g_current == this) {
    g_current = previous_;
  } else {
    for (Engine* e = g_current; e; e = e->previous_)
      if (e->previous_ == this) {
        e->previous_ = previous_;
        break;
      }
  }
}

Engine& Engine::current() { return *g_current; }
bool Engine::has_current() { return g_current != nullptr; }

template <typename Fn>
void Engine::each_component(Fn&& fn) {
  // Persistent objects first, then the live scene; components added meanwhile are seen too.
  for (Scene* s : {&scenes_.persistent(), &scenes_.active()}) {
    const auto& list = s->components();
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i];
      if (c->destroyed_ || !c->enabled_ || !c->owner_->active_in_hierarchy()) continue;
      fn(c);
    }
  }
}

void Engine::frame(float raw_dt) {
  TimeState& t = time_;
  if (!(raw_dt >= 0)) raw_dt = 0;  // also catches NaN
  t.unscaled_delta = std::min(raw_dt, TimeState::max_delta);
  const bool held = t.suspended;
  t.delta = held ? 0.0f : t.unscaled_delta * t.time_scale;
  t.time += t.delta;
  t.unscaled_time += t.unscaled_delta;
  ++t.frame_count;

  // 1 input
  for (auto& s : subsystems_) s->begin_frame();

  if (!held) game_steps_before_ui();

  // 5 UI pointer events
  for (auto& s : subsystems_) s->ui_events();

  if (!held) game_steps_after_ui();

  // 10 animation, particles, audio; 11 render
  for (auto& s : subsystems_) s->animate(t.delta, t.unscaled_delta);
  for (auto& s : subsystems_) s->render();
  for (auto& s : subsystems_) s->end_frame();

  destroy_queued();
}

void Engine::game_steps_before_ui() {
  TimeState& t = time_;
  // 2 scene swap, queued set-up
  scenes_.process();
  scenes_.persistent().flush_awake();
  scenes_.active().flush_awake();

  // 3 start
  each_component([](Component* c) {
    if (c->awoken_ && !c->started_) {
      c->started_ = true;
      c->start();
    }
  });

  // 4 fixed steps
  t.accumulator += t.delta;
  const double step = TimeState::fixed_delta;
  if (!std::isfinite(t.accumulator)) t.accumulator = 0;
  for (int steps = 0; t.accumulator >= step - 1e-9; ++steps) {
    if (steps == TimeState::max_steps_per_frame) {
      // Catching up further would only make the next frame later still: drop the rest.
      const double dropped = std::floor(t.accumulator / step + 1e-9);
      t.dropped_steps += static_cast<std::uint64_t>(std::min(dropped, 1e18));
      t.accumulator = std::fmod(t.accumulator, step);
      if (!(t.accumulator >= 0 && t.accumulator < step)) t.accumulator = 0;
      if (t.dropping_frames++ % 600 == 0)
        log::warn("the fixed steps cannot keep up (time scale {}): dropped {} step(s) so far, at most {} run per frame",
                  t.time_scale, t.dropped_steps, TimeState::max_steps_per_frame);
      break;
    }
    t.accumulator -= step;
    t.fixed_time += step;
    t.in_fixed_step = true;
    each_component([](Component* c) {
      if (c->started_) c->fixed_update();
    });
    for (auto& s : subsystems_) s->fixed_step(TimeState::fixed_delta);
    t.in_fixed_step = false;
  }
  if (t.accumulator < 0) t.accumulator = 0;
  t.interpolation = static_cast<float>(std::clamp(t.accumulator / step, 0.0, 1.0));
}

void Engine::game_steps_after_ui() {
  // 6 update
  each_component([](Component* c) {
    if (c->started_) c->update();
  });

  // 7 timers, 8 sequences
  run_timers();
  run_sequences();

  // 9 late update
  each_component([](Component* c) {
    if (c->started_) c->late_update();
  });
}

// Timers ---------------------------------------------------------------------------------

void Engine::add_timer(Component* owner, std::function<void()> fn, float delay, float period, bool repeating) {
  Timer tm{owner, std::move(fn), time_.time + std::max(0.0f, delay), period, repeating, timer_order_++, false};
  (running_timers_ ? timers_added_ : timers_).push_back(std::move(tm));
}

void Engine::cancel_timers(Component* owner) {
  for (auto& tm : timers_)
    if (tm.owner == owner) tm.dead = true;
  for (auto& tm : timers_added_)
    if (tm.owner == owner) tm.dead = true;
}

size_t Engine::timer_count() const {
  return std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; });
}

void Engine::run_timers() {
  const double now = time_.time;
  running_timers_ = true;
  // Run whichever live timer is due earliest, until none is due; a repeating timer goes
  // back in with its next due time, so catch-up calls interleave in due order.
  for (;;) {
    Timer* best = nullptr;
    for (auto& tm : timers_) {
      if (tm.dead || tm.due > now) continue;
      if (!best || tm.due < best->due || (tm.due == best->due && tm.order < best->order)) best = &tm;
    }
    if (!best) break;
    Timer& tm = *best;
    if (tm.repeating) {
      // A timer far behind (a huge time scale) skips ahead rather than firing for every
      // period it missed, so this loop always ends.
      double next = tm.period > 0 ? tm.due + tm.period : now + 1e-9;
      if (tm.period > 0 && now - next > kMaxTimerCatchUp * static_cast<double>(tm.period)) next = now + tm.period;
      // Where the period no longer changes a number this large, it fires once a frame.
      if (!(next > tm.due)) next = std::nextafter(std::max(now, tm.due), std::numeric_limits<double>::infinity());
      tm.due = next;
    } else {
      tm.dead = true;
    }
    // The callback may add timers (they wait in timers_added_, so this vector stays put)
    // or cancel this one (which only marks it).
    tm.fn();
  }
  running_timers_ = false;
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
  for (auto& tm : timers_added_)
    if (!tm.dead) timers_.push_back(std::move(tm));
  timers_added_.clear();
}

// Sequences ------------------------------------------------------------------------------

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
  auto& t = Engine::current().time();
  h.promise().timed = true;
  h.promise().wake_time = t.time + static_cast<double>(seconds);
  h.promise().wake_frame = t.frame_count + 1;
}

void WaitNextFrame::await_suspend(Sequence::Handle h) const noexcept {
  auto& t = Engine::current().time();
  h.promise().timed = false;
  h.promise().wake_frame = t.frame_count + 1;
}

void Engine::start_sequence(Component* owner, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return;
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  (running_sequences_ ? sequences_added_ : sequences_).push_back({owner, h});
}

void Engine::stop_sequences(Component* owner) {
  for (auto* list : {&sequences_, &sequences_added_})
    for (auto& r : *list)
      if (r.owner == owner && r.handle) {
        r.handle.destroy();
        r.handle = {};
      }
}

size_t Engine::sequence_count() const {
  return std::count_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return bool(r.handle); });
}

void Engine::run_sequences() {
  running_sequences_ = true;
  for (size_t i = 0; i < sequences_.size(); ++i) {
    Sequence::Handle h = sequences_[i].handle;
    if (!h) continue;
    auto& p = h.promise();
    if (time_.frame_count < p.wake_frame) continue;
    if (p.timed && time_.time < p.wake_time) continue;
    h.resume();
    // The handle may have been stopped from inside (its object switched off).
    if (sequences_[i].handle && h.done()) {
      h.destroy();
      sequences_[i].handle = {};
    }
  }
  running_sequences_ = false;
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return !r.handle; }),
                   sequences_.end());
  for (auto& r : sequences_added_)
    if (r.handle) sequences_.push_back(r);
  sequences_added_.clear();
}

// Destruction ----------------------------------------------------------------------------

void Engine::forget(Component* c) {
  cancel_timers(c);
  stop_sequences(c);
}

void Engine::queue_destroy(GameObject* obj) {
  if (obj->pending_destroy_) return;
  destroy_queue_.push_back(obj);
}

void Engine::destroy_queued() {
  if (destroy_queue_.empty()) return;
  std::vector<GameObject*> queue;
  queue.swap(destroy_queue_);
  std::vector<Scene*> touched;
  for (GameObject* root : queue) {
    if (root->pending_destroy_) continue;
    std::vector<GameObject*> subtree{root};
    for (size_t i = 0; i < subtree.size(); ++i)
      for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->game_object());
    for (GameObject* o : subtree) {
      for (auto& c : o->components_) {
        if (c->enable_notified_) {
          c->enable_notified_ = false;
          c->on_disable();
        }
      }
      for (auto& c : o->components_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        if (c->awoken_) c->on_destroy();
        forget(c.get());
      }
      o->pending_destroy_ = true;
    }
    root->transform().set_parent(nullptr);
    touched.push_back(&root->scene());
  }
  for (Scene* s : touched) s->remove_destroyed();
}

}  // namespace nl
