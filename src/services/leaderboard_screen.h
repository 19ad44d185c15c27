// LeaderboardScreen: the top-speed board in the menu (the desktop's leaderboards screen).
// Each opening reads the board afresh, so a record set in the run just driven is there:
// rank, driver name, speed and the day it was set, best first, with the signed-in player's
// row lit. A signed-in player below the rows shown gets a line of their own under them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace nl {
class GameObject;
class Image;
class Text;
}  // namespace nl

namespace nl::game {

class LeaderboardScreen : public Component {
 public:
  struct Row {
    GameObject* root = nullptr;
    Image* back = nullptr;
    Text* rank = nullptr;
    Text* name = nullptr;
    Text* speed = nullptr;
    Text* date = nullptr;
  };
  GameObject* panel = nullptr;
  std::vector<Row> rows;
  Text* empty = nullptr;   // shown when the board has no entry yet
  Text* footer = nullptr;  // the player's own place when below the rows, or a sign-in hint
  std::string board;       // the leaderboard id (the build's top-speed board)

  // Read-outs.
  std::int32_t shownrows = 0;
  std::int32_t highlightedrow = -1;  // index of the lit row, -1 when none
  bool open = false;

  void show();  // reads the board and opens
  void hide();

  // "287 km/h" in the current language (the unit is the "kmh" key; the rows' speeds are
  // counts with that unit, which follow a language switch) and the local date "2026-12-25".
  static std::string speed_text(std::int64_t kmh);
  static std::string date_text(std::int64_t unix_seconds);
};

}  // namespace nl::game
