// The application: command line, platform set-up, the windowed and headless loops.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nl {

class SceneManager;

// What the game adds to the engine's application.
struct GameHooks {
  std::function<void(SceneManager&)> register_scenes;
  // Extra command-line options of the game ("--car N"): name (without dashes), help text,
  // whether it takes a value.
  struct Option {
    std::string name;
    std::string help;
    bool takes_value = true;
  };
  std::vector<Option> options;
  // Called for each game option given, before the first scene loads. Return false to reject.
  std::function<bool(std::string_view name, std::string_view value)> on_option;
  // Called once everything is set up, just before the first scene loads; returns the scene
  // number to start with (the default is the given one).
  std::function<int(int start_scene)> before_start;
};

int app_main(int argc, char** argv, const GameHooks& hooks = {});

}  // namespace nl
