// Per-frame cost of the audio module with 30 sources playing, every one of them changing
// pitch and volume each frame (as engines and nitro do), plus a one-shot every few frames.
// Two devices: the silent backend (headless runs) and OpenAL Soft itself, writing to a wave
// file (no sound card needed; OpenAL's mixer runs on its own thread).
//
//   build-<name>/bench/bench_audio --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "art/sounds/sound_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/resources/resources.h"

using namespace nl;

namespace {

// OpenAL Soft reads its configuration at its first call: point it at the wave writer.
std::string g_wave_dir;
const bool g_wave = [] {
  char dir_template[] = "/tmp/nl_bench_wave_XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (!dir) return false;
  g_wave_dir = dir;
  const std::string conf = std::string(dir) + "/alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << dir << "/out.wav\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  return true;
}();

void frame_with_30_sources(benchmark::State& state, bool real_device) {
  Engine engine;
  auto& audio = engine.add_subsystem(std::make_unique<AudioSystem>(AudioSystem::Options{.silent = !real_device}));
  if (real_device && audio.silent()) {
    state.SkipWithError("no OpenAL device opened");
    return;
  }
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 30; ++i) {
    auto& s = engine.scenes().active().create("car").add<AudioSource>();
    s.clip = Resources::load<AudioClip>(game::sounds::engine(1 + i % game::sounds::engine_count));
    s.loop = true;
    s.volume = 0.2f;
    sources.push_back(&s);
  }
  auto shot = Resources::load<AudioClip>(game::sounds::gear_change);
  audio.preload(*shot);
  engine.frame(1.0f / 60);
  for (auto* s : sources) s->play();

  std::uint64_t f = 0;
  for (auto _ : state) {
    ++f;
    for (size_t i = 0; i < sources.size(); ++i) {
      sources[i]->pitch = 0.2f + 0.02f * static_cast<float>((f + i * 7) % 100);
      sources[i]->volume = (f + i) % 2 ? 0.3f : 0.2f;
    }
    if (f % 8 == 0) sources[f % sources.size()]->play_one_shot(shot, 2);
    engine.frame(1.0f / 60);
  }
  state.counters["voices"] = audio.voices_in_use();
}

// The wave file is only there to give OpenAL somewhere to play.
struct RemoveWaveDir {
  ~RemoveWaveDir() {
    if (!g_wave_dir.empty()) std::filesystem::remove_all(g_wave_dir);
  }
} g_remove_wave_dir;

void BM_AudioFrame30Sources_Silent(benchmark::State& state) { frame_with_30_sources(state, false); }
void BM_AudioFrame30Sources_OpenAL(benchmark::State& state) { frame_with_30_sources(state, true); }

}  // namespace

BENCHMARK(BM_AudioFrame30Sources_Silent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioFrame30Sources_OpenAL)->Unit(benchmark::kMicrosecond);
