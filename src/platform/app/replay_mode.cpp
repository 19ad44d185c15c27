#include "platform/app/replay_mode.h"

#include <cstdio>

#include "platform/ads/ads.h"
#include "platform/app/cli.h"
#include "platform/app/engine_setup.h"
#include "platform/automation/benchmark_mode.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/memory_store.h"
#include "platform/render/render_system.h"

namespace nl {

bool ReplayMode::prepare(const AppOptions& o, const std::string& program) {
  if (o.replay.empty() && !o.benchmark) return true;
  const std::string path = o.replay.empty() ? default_benchmark_replay() : o.replay;
  // The whole file is read and checked first, a frame at a time, so that a damaged
  // recording is refused before anything plays; playing reads it again the same way. Only
  // the header and one frame are ever held, however long the recording.
  std::string error;
  ReplayReader check;
  bool good = check.open(path, error);
  if (good) {
    ReplayFrame f;
    int got;
    while ((got = check.next(f, error)) == ReplayReader::kFrame) {
    }
    good = got != ReplayReader::kBad;
  }
  if (!good) {
    std::fprintf(stderr, "%s: cannot play %s: %s\n", program.c_str(), path.c_str(), error.c_str());
    return false;
  }
  replay_ = check.header();
  frame_count_ = check.frames_read();
  path_ = path;
  return true;
}

std::unique_ptr<PrefsStore> ReplayMode::make_profile() const {
  return std::make_unique<MemoryPrefsStore>(replay_->profile);
}

void ReplayMode::configure(EngineConfig& cfg, const AppOptions& o) const {
  if (!replay_) return;
  // The UI lays itself out for the screen; the recording's screen it must be. A benchmark may
  // be drawn at another size (--size): what it measures is the drawing, and a run that then
  // goes otherwise is said under the figures.
  if (!(o.benchmark && o.size_given)) {
    cfg.width = replay_->width;
    cfg.height = replay_->height;
  }
  if (o.benchmark) cfg.vsync = false;
}

bool ReplayMode::modules_added(Engine& engine, const AppOptions& o, const std::string& program) {
  if (replay_) {
    if (replay_->ads == "off") ads::configure(ads::ProviderKind::test, true);
    else ads::configure(replay_->ads == "local" ? ads::ProviderKind::local : ads::ProviderKind::test, false);
    if (o.benchmark)
      if (RenderSystem* render = engine.subsystem<RenderSystem>()) render->set_fps_cap(1000000);  // unpaced
    auto stream = std::make_unique<ReplayReader>();
    std::string error;
    if (!stream->open(path_, error)) {
      std::fprintf(stderr, "%s: cannot play %s: %s\n", program.c_str(), path_.c_str(), error.c_str());
      return false;
    }
    player_ = &engine.add_subsystem(std::make_unique<ReplayPlayer>(*replay_, frame_count_, std::move(stream)));
  }
  if (!o.record.empty()) {
    recorder_ = &engine.add_subsystem(std::make_unique<ReplayRecorder>(o.record));
    if (!recorder_->open()) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), recorder_->error().c_str());
      return false;
    }
    seed_ = o.seed;
  }
  return true;
}

void ReplayMode::starting(int scene) {
  if (recorder_) recorder_->begin(seed_, scene);
}

int ReplayMode::run(Engine& engine, const AppOptions& o, const std::function<bool()>& should_stop) {
  if (!player_->start(engine)) {
    std::fprintf(stderr, "the recording starts in scene %d, which this game does not have\n", replay_->scene);
    return 1;
  }
  if (o.benchmark) {
    player_->set_checkpoints(false);  // their cost would show in the figures; the end still counts
    return run_benchmark(engine, *player_, o.headless, path_, should_stop);
  }
  log::info("replaying {} ({} frames)", path_, player_->frame_count());
  while (player_->step(engine))
    if (should_stop && should_stop()) break;
  const std::string verdict = player_->verdict();
  log::info("{}", verdict);
  std::printf("%s\n", verdict.c_str());
  std::fflush(stdout);
  return player_->ok() ? 0 : 1;
}

bool ReplayMode::finished(const std::string& program) {
  if (!recorder_) return true;
  recorder_->finish();
  if (!recorder_->failed()) return true;
  std::fprintf(stderr, "%s: %s\n", program.c_str(), recorder_->error().c_str());
  return false;
}

}  // namespace nl
