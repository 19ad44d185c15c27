/*
 * Files a component's timers and sequences with the current engine under the component's own
 * pointer, and turns changes of the enabled flag into paired on_enable and on_disable calls.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace nl {

// Timers and sequences are filed under this pointer, so they must go before it dangles; with no
// engine current there is nothing to ask.
Component::~Component() {
  if (Engine::has_current()) Engine::current().forget(this);
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->active_in_hierarchy();
}

void Component::set_enabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!owner_ || destroyed_ || !awoken_ || !owner_->active_in_hierarchy()) return;
  // The flag changes before the callback runs, so a nested set_enabled call sees this one as
  // already delivered.
  if (on && !enable_notified_) {
    enable_notified_ = true;
    on_enable();
  } else if (!on && enable_notified_) {
    enable_notified_ = false;
    on_disable();
  }
}

void Component::invoke(std::function<void()> fn, float delay) {
  Engine::current().add_timer(this, std::move(fn), delay, 0, false);
}

void Component::invoke_repeating(std::function<void()> fn, float delay, float period) {
  Engine::current().add_timer(this, std::move(fn), delay, period, true);
}

void Component::cancel_invokes() { Engine::current().cancel_timers(this); }

void Component::start_sequence(Sequence seq) { Engine::current().start_sequence(this, std::move(seq)); }

void Component::stop_sequences() { Engine::current().stop_sequences(this); }

}  // namespace nl
