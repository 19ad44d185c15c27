// `--record`, `--replay` and `--benchmark` as steps of the application's start-up: the
// recorded-run machinery lives in platform/automation (replay.h, benchmark_mode.h); this is
// the part that reads the command line and wires it into the engine app_main builds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/replay.h"

namespace nl {

class Engine;
struct AppOptions;
struct EngineConfig;

// The application's part, called by app_main at its steps (see app.cpp).
class ReplayMode {
 public:
  ReplayMode() = default;
  ReplayMode(const ReplayMode&) = delete;
  ReplayMode& operator=(const ReplayMode&) = delete;
  // Reads --replay's (or --benchmark's) recording. False: the reason is printed; exit 1.
  bool prepare(const AppOptions& o, const std::string& program);
  bool replaying() const { return replay_.has_value(); }
  const Replay& replay() const { return *replay_; }
  // The profile store of a replay: the recording's starting profile, in memory only.
  std::unique_ptr<PrefsStore> make_profile() const;
  // Window size and pacing of the recording.
  void configure(EngineConfig& cfg, const AppOptions& o) const;
  // After the modules exist: the recording's advert provider and the player; for --record
  // the recorder. False when the recording cannot be written (said on stderr; exit 1).
  bool modules_added(Engine& engine, const AppOptions& o, const std::string& program);
  // --record: snapshots the run's start (launch calls it just before the first scene loads).
  void starting(int scene);
  // --replay / --benchmark: the whole run. Returns the exit code.
  int run(Engine& engine, const AppOptions& o, const std::function<bool()>& should_stop);
  // --record: writes the end of the recording (after the loop). False (said on stderr; exit
  // 1) when the recording could not be written whole (a full disk).
  bool finished(const std::string& program);

 private:
  std::optional<Replay> replay_;
  long frame_count_ = 0;
  std::string path_;
  ReplayPlayer* player_ = nullptr;
  ReplayRecorder* recorder_ = nullptr;
  std::uint64_t seed_ = 1;
};

}  // namespace nl
