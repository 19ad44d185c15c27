#include "scenes/shared/game_keys.h"

#include "platform/input/input.h"
#include "services/key_bindings.h"

namespace nl::game {

void bind_game_keys() {
  // The driving controls as the player set them in the settings (their defaults otherwise).
  KeyBindings::apply();
  // The HUD's +10 s video offer, for players without a pointer.
  Input::set_binding({"video", {Key::v}, {GamepadButton::back}});
}

}  // namespace nl::game
