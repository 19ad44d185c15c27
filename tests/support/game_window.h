// The game in a real window, for the tests that save screenshots to look at: muted, vsync
// off, every scene registered. A size of 0 keeps the engine's default. False without OpenGL
// (the caller skips).
#pragma once

#include <cstdlib>
#include <filesystem>

#include "platform/app/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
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

// The folder a screenshot test writes into: the one the variable names, made if need be.
// Empty when the variable or the display is unset or empty (the caller skips).
inline std::filesystem::path shot_folder(const char* variable) {
  const char* dir = std::getenv(variable);
  const char* display = std::getenv("DISPLAY");
  if (!dir || !*dir || !display || !*display) return {};
  const std::filesystem::path d(dir);
  std::filesystem::create_directories(d);
  return d;
}

// Saves the next finished frame as a PNG and runs the two frames that deliver it. Whether
// the file was written.
inline bool save_shot(Engine& engine, const std::filesystem::path& path) {
  bool ok = false;
  Screenshot::save_png(path, [&](bool r) { ok = r; });
  engine.frame(1.0f / 60.0f);
  engine.frame(1.0f / 60.0f);
  return ok;
}

}  // namespace nl::test
