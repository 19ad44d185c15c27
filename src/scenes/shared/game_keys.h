// The game's key and pad table: the driving controls' actions (the HUD's video offer among
// them), the menus' and the controls card's, as the player set them (the settings' key
// table, services/key_bindings). The driving HUD
// binds it when it is built, and the controls card shows it from any screen.
#pragma once

namespace nl::game {

// Replaces the rows of the game's actions (other rows stay).
void bind_game_keys();

}  // namespace nl::game
