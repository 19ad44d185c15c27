// Quick race, for development and demos: `--car N --city N [--scene N]` writes the hand-over
// keys as the menu's city launch does and starts through the driving loading screen (8).
// --scene, when it names a driving scene (3..7), picks the scene instead of the city's own.
#pragma once

namespace nl {
struct GameHooks;
}

namespace nl::game {

// Adds the options and the start hook to the game's hooks.
void add_quick_race(GameHooks& hooks);

// What the hook does, for tests: writes the keys and returns the scene to start with.
int start_quick_race(int car, int city, int start_scene);

}  // namespace nl::game
