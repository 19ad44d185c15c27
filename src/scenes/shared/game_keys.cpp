#include "scenes/shared/game_keys.h"

#include "platform/input/input.h"
#include "services/key_bindings.h"

namespace nl::game {

void bind_game_keys() {
  // The driving, menu and controls-card keys as the player set them in the settings (their
  // defaults otherwise); the HUD's +10 s video offer is one of the driving rows.
  KeyBindings::apply();
}

}  // namespace nl::game
