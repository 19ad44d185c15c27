// The game's key and pad table: the driving controls' actions as the player set them (the
// settings' key table, services/key_bindings) and the HUD's video offer. The driving HUD
// binds it when it is built, and the controls card shows it from any screen.
#pragma once

namespace nl::game {

// Replaces the rows of the game's actions (other rows stay).
void bind_game_keys();

}  // namespace nl::game
