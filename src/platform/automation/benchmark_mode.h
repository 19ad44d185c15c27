// `--benchmark`: plays a recorded run (the bundled assets/replays/benchmark.replay unless
// --replay names another) as fast as the machine goes and prints what each frame cost:
// median, 95th and 99th percentile and worst frame time, and the draw calls per frame. In a
// window a frame's time includes waiting for the GPU to finish it, with vsync and the frame
// cap off; headless it is the simulation alone (every module but drawing). The run is the
// recording's own, so the figures of two builds compare like for like, and the replay's
// verdict is printed too: a benchmark of a run that went differently says so.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/render_system.h"

namespace nl {

class Engine;
class ReplayPlayer;

struct FrameStats {
  long frames = 0;
  double median_ms = 0, p95_ms = 0, p99_ms = 0, worst_ms = 0, mean_ms = 0;
  int draw_calls_median = 0, draw_calls_max = 0;
};

// Nearest-rank percentiles of frame times in seconds (the input is reordered).
FrameStats frame_stats(std::vector<double>& seconds, std::vector<int>& draw_calls);
std::string stats_text(const FrameStats& s, bool headless, const std::string& what);

// What the renderer's pass timer said for each frame of a run (room for the whole run is
// made before it starts, so recording a frame allocates nothing).
struct PassSamples {
  static constexpr int kPasses = kRenderPasses;
  size_t frames = 0;
  std::vector<double> cpu_ms, gpu_ms;  // frame-major: [frame * kPasses + pass]
  std::vector<int> triangles;
  bool gpu_timed = false;  // the driver times passes (the first frame or two have no figures yet)
  void reserve(size_t n) {
    cpu_ms.reserve(n * kPasses);
    gpu_ms.reserve(n * kPasses);
    triangles.reserve(n);
  }
  void add(const RenderStats& s) {
    cpu_ms.insert(cpu_ms.end(), s.cpu_ms, s.cpu_ms + kPasses);
    gpu_ms.insert(gpu_ms.end(), s.gpu_ms, s.gpu_ms + kPasses);
    triangles.push_back(s.triangles);
    gpu_timed |= s.gpu_timed;
    ++frames;
  }
};
// The triangles per frame and a table of the median and mean milliseconds of each pass, CPU
// and GPU, one line per pass ("  pass NAME  cpu-median cpu-mean gpu-median gpu-mean").
std::string pass_table_text(const PassSamples& s);

// The bundled recording.
std::string default_benchmark_replay();

// Plays the player's recording (already started) to its end and prints the figures, and a
// note when the run no longer matches its recording (the game changed since). Returns 0.
int run_benchmark(Engine& engine, ReplayPlayer& player, bool headless, const std::string& what,
                  const std::function<bool()>& should_stop);

}  // namespace nl
