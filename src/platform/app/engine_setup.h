// Builds the engine's modules in frame order, for the game and for headless tests alike:
// input, adverts, physics, audio, UI, renderer (the UI before the renderer, so that the draw
// list the UI fills is drawn in the same frame).
#pragma once

#include <string>

namespace nl {

class Engine;

struct EngineConfig {
  bool headless = true;   // null renderer, silent audio, injected input only
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int fps_cap = 0;        // 0: the renderer's default (60 in a window)
  bool mute = false;
  bool no_ads = false;
  std::string rival_host;  // --rival-host; "" = the local network (windowed) or nobody (headless)
};

// Adds every engine module that exists in this build to the engine, configured for cfg.
// Returns a short description ("input physics audio ui render(headless)") for the log.
std::string add_engine_modules(Engine& engine, const EngineConfig& cfg);

}  // namespace nl
