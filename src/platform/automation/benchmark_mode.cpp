/*
 * Times a replay frame by frame and turns the samples into text. run_benchmark() steps the player
 * until the recording ends or a stop is asked for, collecting one time per frame plus the
 * renderer's figures when there is a renderer. The samples then go through frame_stats() and
 * stats_text(), and through pass_table_text() when the run draws with GL. Percentiles are picked
 * from sorted copies or sorted in place, so the order of the frames is gone once the statistics
 * are made.
 */
#include "platform/automation/benchmark_mode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "platform/automation/replay.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace nl {
namespace {

// Picks a value that was really measured and never interpolates. With 10 values, p 0.95 gives rank
// ceil(9.5) = 10, the largest, and p 0.50 gives rank 5, the lower of the two middle ones. The
// clamp keeps p = 0 on the first value. The input must be sorted in ascending order.
template <typename T>
T nearest_rank(const std::vector<T>& sorted, double p) {
  if (sorted.empty()) return T{};
  const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

FrameStats frame_stats(std::vector<double>& seconds, std::vector<int>& draw_calls) {
  FrameStats s;
  s.frames = static_cast<long>(seconds.size());
  // Without frames all figures stay zero, and back() and the division below are never reached.
  if (seconds.empty()) return s;
  std::sort(seconds.begin(), seconds.end());
  double sum = 0;
  for (double v : seconds) sum += v;
  s.median_ms = nearest_rank(seconds, 0.50) * 1e3;
  s.p95_ms = nearest_rank(seconds, 0.95) * 1e3;
  s.p99_ms = nearest_rank(seconds, 0.99) * 1e3;
  s.worst_ms = seconds.back() * 1e3;
  s.mean_ms = sum / static_cast<double>(seconds.size()) * 1e3;
  // Draw calls are missing when the engine has no renderer, so they are checked apart from the
  // times.
  if (!draw_calls.empty()) {
    std::sort(draw_calls.begin(), draw_calls.end());
    s.draw_calls_median = nearest_rank(draw_calls, 0.50);
    s.draw_calls_max = draw_calls.back();
  }
  return s;
}

std::string stats_text(const FrameStats& s, bool headless, const std::string& what) {
  char buf[640];
  std::snprintf(buf, sizeof buf,
                "benchmark: %s\n"
                "  %s, %ld frames\n"
                "  frame time (ms)   median %.3f   p95 %.3f   p99 %.3f   worst %.3f   mean %.3f\n",
                what.c_str(), headless ? "headless: simulation cost per frame, no drawing" : "rendered in a window, vsync off",
                s.frames, s.median_ms, s.p95_ms, s.p99_ms, s.worst_ms, s.mean_ms);
  std::string out = buf;
  if (!headless) {
    std::snprintf(buf, sizeof buf, "  draw calls        median %d   most %d\n", s.draw_calls_median, s.draw_calls_max);
    out += buf;
  }
  return out;
}

std::string pass_table_text(const PassSamples& s) {
  if (s.frames == 0) return {};
  std::string out;
  char buf[160];
  // One scratch column, refilled for each pass and sorted in place; the samples themselves stay in
  // frame order.
  std::vector<double> v(s.frames);
  auto median_mean = [&](const std::vector<double>& all, int pass, double& median, double& mean) {
    double sum = 0;
    // Takes one pass out of the frame-major array, stepping kPasses entries per frame, and adds it
    // up on the way.
    for (size_t f = 0; f < s.frames; ++f) sum += v[f] = all[f * PassSamples::kPasses + static_cast<size_t>(pass)];
    std::sort(v.begin(), v.end());
    median = nearest_rank(v, 0.50);
    mean = sum / static_cast<double>(s.frames);
  };
  std::vector<int> tris = s.triangles;
  std::sort(tris.begin(), tris.end());
  std::snprintf(buf, sizeof buf, "  triangles         median %d   most %d\n", nearest_rank(tris, 0.50),
                tris.empty() ? 0 : tris.back());
  out += buf;
  out += s.gpu_timed ? "  per pass (ms)     cpu median   cpu mean   gpu median   gpu mean\n"
                     : "  per pass (ms)     cpu median   cpu mean   (no GPU timer)\n";
  for (int p = 0; p < PassSamples::kPasses; ++p) {
    double cm = 0, ca = 0, gm = 0, ga = 0;
    median_mean(s.cpu_ms, p, cm, ca);
    if (s.gpu_timed) {
      median_mean(s.gpu_ms, p, gm, ga);
      std::snprintf(buf, sizeof buf, "  pass %-12s %11.3f %10.3f %12.3f %10.3f\n",
                    render_pass_name(static_cast<RenderPass>(p)), cm, ca, gm, ga);
    } else {
      std::snprintf(buf, sizeof buf, "  pass %-12s %11.3f %10.3f\n", render_pass_name(static_cast<RenderPass>(p)), cm,
                    ca);
    }
    out += buf;
  }
  return out;
}

std::string default_benchmark_replay() { return data_path("replays/benchmark.replay"); }

int run_benchmark(Engine& engine, ReplayPlayer& player, bool headless, const std::string& what,
                  const std::function<bool()>& should_stop) {
  using clock = std::chrono::steady_clock;
  std::vector<double> times;
  std::vector<int> calls;
  // Room for the whole recording is made up front, so the appends inside the timed loop do not
  // have to allocate.
  times.reserve(static_cast<size_t>(player.frame_count()));
  calls.reserve(static_cast<size_t>(player.frame_count()));
  RenderSystem* render = engine.subsystem<RenderSystem>();
  // A renderer may exist without GL or in a headless run; there is then no GPU to wait for and no
  // pass table.
  const bool gl = render && !headless && render->has_gl();
  PassSamples passes;
  if (gl) passes.reserve(static_cast<size_t>(player.frame_count()));
  for (;;) {
    const auto t0 = clock::now();
    // The step that finds the recording at its end returns false and leaves before anything is
    // stored, so it adds no sample.
    if (!player.step(engine)) break;
    if (gl) render->wait_idle();  // the GPU's part of the frame counts
    if (render) calls.push_back(render->draw_calls());
    if (gl) passes.add(render->stats());
    times.push_back(std::chrono::duration<double>(clock::now() - t0).count());
    // Asked after the frame is stored, so a run that is cut short still reports the frames it
    // played.
    if (should_stop && should_stop()) break;
  }
  (void)gl;
  const FrameStats s = frame_stats(times, calls);
  std::cout << stats_text(s, headless, what);
  if (gl) std::cout << pass_table_text(passes);
  // The game moves on under a bundled recording: a run that went otherwise still measured a
  // whole run, so it is said, not failed.
  if (!player.matched()) std::cout << "  note: " << player.verdict() << "\n";
  std::cout << std::flush;
  return 0;
}

}  // namespace nl
