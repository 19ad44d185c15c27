/*
 * Restarts the configured animator state each time the object is enabled, and does nothing without
 * an Animator or a state name.
 */
#include "garage/play_on_enable.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/animator.h"

namespace nl::game {

void PlayOnEnable::on_enable() {
  if (auto* a = game_object().get<Animator>(); a && !state.empty()) a->play(state);
}

}  // namespace nl::game

using nl::game::PlayOnEnable;
NL_REFLECT(PlayOnEnable) { field("state", &PlayOnEnable::state); }
