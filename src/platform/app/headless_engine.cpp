/*
 * Assembles a windowless engine in a fixed order (profile store, engine, seed, modules, scenes)
 * and steps it by whole frames.
 */
#include "platform/app/headless_engine.h"

#include "platform/app/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"

namespace nl {

std::unique_ptr<Engine> make_headless_engine(const HeadlessEngineOptions& options) {
  // Replaces the store before the engine and its modules exist, so none of them is built while the
  // earlier one is still set.
  if (!options.keep_prefs) Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  auto engine = std::make_unique<Engine>();
  engine->random().set_seed(options.seed);
  EngineConfig cfg;
  cfg.headless = true;
  cfg.width = options.width;
  cfg.height = options.height;
  add_engine_modules(*engine, cfg);
  // An empty function is allowed and leaves the engine without scenes from the caller.
  if (options.register_scenes) options.register_scenes(engine->scenes());
  return engine;
}

std::unique_ptr<Engine> make_headless_engine(std::function<void(SceneManager&)> register_scenes) {
  HeadlessEngineOptions o;
  o.register_scenes = std::move(register_scenes);
  return make_headless_engine(o);
}

void run_frames(Engine& engine, int frames, float frame_time) {
  for (int i = 0; i < frames; ++i) engine.frame(frame_time);
}

}  // namespace nl
