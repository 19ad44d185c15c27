// A whole engine with every module in its headless form (injected input, the real physics,
// silent audio, the UI without a window, the null renderer, the test advert provider) and
// a fresh in-memory profile: what game test suites and the scenario harness run on.
//
//   auto engine = nl::make_headless_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); });
//   engine->scenes().load_scene_now(2);
//   for (int i = 0; i < 60; ++i) engine->frame(1.0f / 60);
//
// The engine becomes Engine::current() (until it is destroyed or a newer one is made).
// Engines and their modules nest: end the old one before making the next
// (`engine.reset(); engine = make_headless_engine(...)`), never `engine = make_...` alone.
// The profile store is process-wide: this replaces it with an empty memory store unless
// options.keep_prefs is set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace nl {

class Engine;
class SceneManager;

struct HeadlessEngineOptions {
  std::function<void(SceneManager&)> register_scenes;
  std::uint64_t seed = 1;
  bool keep_prefs = false;  // keep the current profile store instead of a fresh memory one
  int width = 1280, height = 720;
};

std::unique_ptr<Engine> make_headless_engine(const HeadlessEngineOptions& options);
std::unique_ptr<Engine> make_headless_engine(std::function<void(SceneManager&)> register_scenes = {});

// Runs frames of a fixed length (1/60 s by default) on the engine.
void run_frames(Engine& engine, int frames, float frame_time = 1.0f / 60.0f);

}  // namespace nl
