// The engine's own cost per frame: an empty frame, and a frame of 2,000 live components,
// on the core alone and with every headless module in the frame. The allocs_per_frame
// counter must read 0: allocation in the frame loop is a bug.
#include "../tests/support/counting_new.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/app/headless_engine.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/sqlite_store.h"

#include <filesystem>
#include <unistd.h>

namespace {

// A component of typical weight: a little state touched in each step, a transform read.
class Spinner : public nl::Component {
 public:
  void update() override {
    angle += rate;
    if (angle > 360) angle -= 360;
  }
  void fixed_update() override { speed += 0.01f; }
  void late_update() override { last_z = transform().local_position().z; }
  float angle = 0, rate = 1.5f, speed = 0, last_z = 0;
};

void build(nl::Scene& scene, int components) {
  // Ten components an object, like a car or a HUD panel with its children.
  for (int i = 0; i < components; i += 10) {
    nl::GameObject& o = scene.create("o" + std::to_string(i));
    for (int k = 0; k < 10 && i + k < components; ++k) o.add<Spinner>();
  }
}

void run(benchmark::State& state, nl::Engine& engine, int components) {
  engine.scenes().register_builder(1, [components](nl::Scene& s) { build(s, components); });
  engine.scenes().load_scene_now(1);
  for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);  // past start and first-frame set-up
  const long before = nl::alloc_probe::count.load();
  for (auto _ : state) engine.frame(1.0f / 60);
  state.counters["allocs_per_frame"] =
      static_cast<double>(nl::alloc_probe::count.load() - before) / static_cast<double>(state.iterations());
  state.counters["components"] = components;
}

void BM_CoreFrame(benchmark::State& state) {
  nl::Engine engine;
  run(state, engine, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CoreFrame)->Arg(0)->Arg(2000)->ArgName("components");

void BM_HeadlessFrame(benchmark::State& state) {
  auto engine = nl::make_headless_engine();
  run(state, *engine, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(2000)->ArgName("components");

// Profile reads as game code makes them during play: no allocation, no disk.
void BM_PrefsReadInt(benchmark::State& state) {
  const std::string path = "/tmp/nl-bench-" + std::to_string(getpid()) + ".sqlite";
  nl::Prefs::set_store(std::make_unique<nl::SqlitePrefsStore>(path));
  for (int i = 0; i < 40; ++i) nl::Prefs::set_int("key" + std::to_string(i), i);
  const long before = nl::alloc_probe::count.load();
  std::int64_t sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum += nl::Prefs::get_int("kacinciharitaacik") + nl::Prefs::get_int("key17"));
  state.counters["allocs_per_read"] =
      static_cast<double>(nl::alloc_probe::count.load() - before) / static_cast<double>(2 * state.iterations());
  nl::Prefs::set_store(nullptr);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}
BENCHMARK(BM_PrefsReadInt);

// One profile write: one committed transaction in the WAL, as every set is.
void BM_PrefsWriteInt(benchmark::State& state) {
  const std::string path = "/tmp/nl-bench-" + std::to_string(getpid()) + ".sqlite";
  nl::Prefs::set_store(std::make_unique<nl::SqlitePrefsStore>(path));
  std::int32_t v = 0;
  for (auto _ : state) nl::Prefs::set_int("money", ++v);
  nl::Prefs::set_store(nullptr);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}
BENCHMARK(BM_PrefsWriteInt);

// Writing back the value already stored, as code that saves on every check does.
void BM_PrefsRewriteSameInt(benchmark::State& state) {
  const std::string path = "/tmp/nl-bench-" + std::to_string(getpid()) + ".sqlite";
  nl::Prefs::set_store(std::make_unique<nl::SqlitePrefsStore>(path));
  nl::Prefs::set_int("money", 500);
  for (auto _ : state) nl::Prefs::set_int("money", 500);
  nl::Prefs::set_store(nullptr);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}
BENCHMARK(BM_PrefsRewriteSameInt);

}  // namespace
