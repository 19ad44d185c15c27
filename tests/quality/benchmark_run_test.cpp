// The bundled benchmark run (assets/replays/benchmark.replay): a city run in traffic from the
// driving loading screen through to the results, driven by the autopilot. This suite checks
// that it still plays to its end as a whole run, and `--benchmark` prints its figures.
//
// To record it again (after the game changed enough that the run goes elsewhere):
//   NL_RECORD_BENCHMARK_RUN=assets/replays/benchmark.replay build/<preset>/tests_quality
//       --gtest_filter=BenchmarkRun.RecordWhenAsked     (one command line)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "driving/velocitytest.h"
#include "drivers.h"
#include "platform/automation/benchmark_mode.h"
#include "platform/app/headless_engine.h"
#include "platform/automation/replay.h"
#include "platform/core/engine.h"
#include "platform/core/wall_clock.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "quality_util.h"
#include "scenes/quick_race.h"
#include "scenes/scene_registry.h"

namespace fs = std::filesystem;
using namespace nl;

namespace {

constexpr std::uint64_t kSeed = 2024;
constexpr int kMaxFrames = 60 * 110;   // the city's 65 s, the loading screen and the results
constexpr int kResultsFrames = 60 * 6;  // of the results screen counting up

std::unique_ptr<Engine> game_engine() {
  HeadlessEngineOptions o;
  o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
  o.seed = kSeed;
  o.keep_prefs = true;
  return make_headless_engine(o);
}

bool driving(Engine& e) { return e.scenes().active_number() >= 3 && e.scenes().active_number() <= 7; }

TEST(BenchmarkRun, RecordWhenAsked) {
  const char* out = std::getenv("NL_RECORD_BENCHMARK_RUN");
  if (!out || !*out) GTEST_SKIP() << "set NL_RECORD_BENCHMARK_RUN=PATH to record the benchmark run";
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  const int first = game::start_quick_race(1, 1, 0);
  auto e = game_engine();
  auto& rec = e->add_subsystem(std::make_unique<ReplayRecorder>(out));
  ASSERT_TRUE(rec.begin(kSeed, first)) << rec.error();
  ASSERT_TRUE(e->scenes().load_scene_now(first));
  quality::Autopilot pilot;
  int after_end = -1;
  for (int f = 0; f < kMaxFrames && after_end < kResultsFrames; ++f) {
    pilot.drive(*e);
    e->frame(1.0f / 60.0f);
    game::velocitytest* car = game::velocitytest::Instance;
    if (after_end >= 0) ++after_end;
    else if (driving(*e) && car && (car->finishmi || car->surebittimi || car->kazami)) after_end = 0;
  }
  EXPECT_GE(after_end, 0) << "the run did not end within the frames allowed";
  rec.finish();
  std::printf("recorded %ld frames to %s\n", rec.frames(), out);
}

TEST(BenchmarkRun, TheBundledRunPlaysToItsEndThroughTrafficIntoTheResults) {
  std::string error;
  const auto replay = Replay::load(default_benchmark_replay(), error);
  ASSERT_TRUE(replay) << error;
  EXPECT_GT(replay->frames.size(), 60u * 40);
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  auto e = game_engine();
  auto& player = e->add_subsystem(std::make_unique<ReplayPlayer>(*replay));
  ASSERT_TRUE(player.start(*e));
  long driving_frames = 0, traffic_seen = 0;
  std::vector<GameObject*> cars;
  while (player.step(*e)) {
    if (!driving(*e)) continue;
    ++driving_frames;
    cars.clear();
    e->scenes().active().find_all_with_tag("trafikarabalar", cars);
    for (GameObject* c : cars) traffic_seen += c->active_in_hierarchy() ? 1 : 0;
  }
  wall_clock::unpin();
  EXPECT_GT(driving_frames, 60 * 30) << "most of the run is driving";
  EXPECT_GT(traffic_seen / std::max(1L, driving_frames), 4) << "with traffic on the road";
  game::velocitytest* car = game::velocitytest::Instance;
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->finishmi || car->surebittimi || car->kazami) << "the run ended";
  // The game changes under a bundled recording; the figures stay comparable as long as it is
  // still a whole run, so a difference is reported, not failed.
  if (!player.matched()) std::printf("note: %s\n", player.verdict().c_str());
}

TEST(BenchmarkRun, BenchmarkModePrintsFrameTimes) {
  if (!fs::exists(NL_BINARY)) GTEST_SKIP() << "the game binary is not built";
  const auto r = quality::run_binary("--headless --benchmark --log-level warn", false);
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* word : {"median", "p95", "p99", "worst", "headless: simulation cost per frame"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word << " in\n" << r.out;
}

TEST(BenchmarkRun, PercentilesAreNearestRank) {
  std::vector<double> t;
  for (int i = 100; i >= 1; --i) t.push_back(i / 1000.0);  // 1..100 ms, shuffled order
  std::vector<int> calls = {5, 1, 9};
  const FrameStats s = frame_stats(t, calls);
  EXPECT_EQ(s.frames, 100);
  EXPECT_DOUBLE_EQ(s.median_ms, 50);
  EXPECT_DOUBLE_EQ(s.p95_ms, 95);
  EXPECT_DOUBLE_EQ(s.p99_ms, 99);
  EXPECT_DOUBLE_EQ(s.worst_ms, 100);
  EXPECT_EQ(s.draw_calls_median, 5);
  EXPECT_EQ(s.draw_calls_max, 9);
  std::vector<double> none;
  std::vector<int> no_calls;
  EXPECT_EQ(frame_stats(none, no_calls).frames, 0);
}

// The pass table: one line per pass with its median and mean, CPU and GPU, in a form a
// script can read (the pass name, then four numbers).
TEST(BenchmarkRun, PassTableHasAMedianAndMeanPerPass) {
  PassSamples s;
  s.reserve(3);
  const double opaque_cpu[] = {1, 4, 2};
  for (int f = 0; f < 3; ++f) {
    RenderStats r;
    r.cpu_ms[static_cast<int>(RenderPass::opaque)] = opaque_cpu[f];
    r.gpu_ms[static_cast<int>(RenderPass::ui)] = 0.5;
    r.gpu_timed = f > 0;  // the first frame's GPU figures are not in yet
    r.triangles = 1000 * (f + 1);
    s.add(r);
  }
  const std::string out = pass_table_text(s);
  EXPECT_NE(out.find("triangles         median 2000   most 3000"), std::string::npos) << out;
  for (int p = 0; p < kRenderPasses; ++p)
    EXPECT_NE(out.find(std::string("  pass ") + render_pass_name(static_cast<RenderPass>(p)) + " "), std::string::npos)
        << out;
  const size_t at = out.find("  pass opaque");
  ASSERT_NE(at, std::string::npos);
  char name[32];
  double cm = 0, ca = 0, gm = 0, ga = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + at, " pass %31s %lf %lf %lf %lf", name, &cm, &ca, &gm, &ga), 5) << out;
  EXPECT_DOUBLE_EQ(cm, 2);
  EXPECT_NEAR(ca, 7.0 / 3, 1e-3);
  EXPECT_EQ(gm, 0);
  const size_t ui = out.find("  pass ui");
  ASSERT_EQ(std::sscanf(out.c_str() + ui, " pass %31s %lf %lf %lf %lf", name, &cm, &ca, &gm, &ga), 5) << out;
  EXPECT_DOUBLE_EQ(gm, 0.5);
  EXPECT_EQ(pass_table_text(PassSamples{}), "");
}

}  // namespace
