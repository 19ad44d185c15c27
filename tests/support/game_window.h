// The game in a real window, for the tests that save screenshots to look at: muted, vsync
// off, every scene registered. A size of 0 keeps the engine's default. False without OpenGL
// (the caller skips).
#pragma once

#include "platform/app/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "scenes/scene_registry.h"

namespace nl::test {

inline bool open_game_window(Engine& engine, int width = 0, int height = 0) {
  EngineConfig cfg;
  cfg.headless = false;
  cfg.vsync = false;
  cfg.mute = true;
  if (width > 0 && height > 0) {
    cfg.width = width;
    cfg.height = height;
  }
  add_engine_modules(engine, cfg);
  const auto* rs = engine.subsystem<RenderSystem>();
  if (!rs || !rs->has_gl()) return false;
  game::register_all_scenes(engine.scenes());
  return true;
}

}  // namespace nl::test
