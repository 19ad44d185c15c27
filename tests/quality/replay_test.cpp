// Recorded runs: a driving run made of injected throttle, steering, nitro, horn, tilt and a
// touch is recorded, played back in a fresh engine and must end with the same profile and
// every object in the same place, bit for bit; a recording that is changed must be caught.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "driving/velocitytest.h"
#include "platform/app/headless_engine.h"
#include "platform/automation/replay.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/wall_clock.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "quality_util.h"
#include "scenes/quick_race.h"
#include "scenes/scene_registry.h"

namespace fs = std::filesystem;
using namespace nl;

namespace {

// The state of a run at one moment, held as copies, so it stays usable after the engine it was
// taken from is gone: record and play each return one while their engine is destroyed on the way
// out.
struct Snapshot {
  std::vector<PrefEntry> prefs;
  std::vector<std::tuple<std::string, bool, Vec3, Quat>> objects;
  int scene = -1;
  std::uint64_t checksum = 0;
};

// Reads the profile from the current Prefs store rather than from the engine, so it has to be
// taken before another store is installed. Objects keep the scene's own order, and expect_same
// relies on that by pairing them by index.
Snapshot snapshot(Engine& e) {
  Snapshot s;
  s.prefs = Prefs::store().all();
  s.scene = e.scenes().active_number();
  for (const auto& o : e.scenes().active().objects())
    s.objects.emplace_back(o->name(), o->active_in_hierarchy(), o->transform().position(), o->transform().rotation());
  s.checksum = state_checksum(e);
  return s;
}

// The two size checks are ASSERTs because the loops index b by a's length. An ASSERT here leaves
// only this helper; the calling test goes on, marked as failed.
void expect_same(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.scene, b.scene);
  ASSERT_EQ(a.prefs.size(), b.prefs.size());
  for (size_t i = 0; i < a.prefs.size(); ++i) {
    SCOPED_TRACE(a.prefs[i].key);
    EXPECT_EQ(a.prefs[i].key, b.prefs[i].key);
    EXPECT_EQ(a.prefs[i].kind, b.prefs[i].kind);
    EXPECT_EQ(a.prefs[i].i, b.prefs[i].i);
    EXPECT_EQ(a.prefs[i].s, b.prefs[i].s);
    // Compares the bits rather than the value: 0.0 and -0.0 count as different, and a NaN equals
    // an identical NaN, both the opposite of what == gives.
    EXPECT_EQ(std::memcmp(&a.prefs[i].f, &b.prefs[i].f, sizeof(float)), 0);
  }
  ASSERT_EQ(a.objects.size(), b.objects.size());
  int moved = 0;
  for (size_t i = 0; i < a.objects.size(); ++i) {
    const auto& [an, aa, ap, aq] = a.objects[i];
    const auto& [bn, ba, bp, bq] = b.objects[i];
    // Counts every object that differs, but names at most the first one, and only if its name or
    // position is what differs. A first difference in rotation or active state alone shows up just
    // in the count below.
    if (an != bn || aa != ba || ap != bp || aq != bq) ++moved;
    if (moved == 1 && (an != bn || ap != bp)) ADD_FAILURE() << "first difference: " << an << " vs " << bn;
  }
  EXPECT_EQ(moved, 0) << "objects in a different place or state";
  EXPECT_EQ(a.checksum, b.checksum);
}

class Replays : public quality::TempHome {
 protected:
  // The callers install and fill their own Prefs store before asking for an engine, hence
  // keep_prefs.
  std::unique_ptr<Engine> engine(std::uint64_t seed) {
    HeadlessEngineOptions o;
    o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
    o.seed = seed;
    o.keep_prefs = true;
    return make_headless_engine(o);
  }

  // A few seconds of driving after the loading screen, all of it through injected input.
  // dt_of gives each frame's time (a windowed run's times wander).
  Snapshot record(const std::string& path, const std::function<float(int)>& dt_of) {
    // The store is filled before the race is set up and before the recorder begins, since the
    // recording carries the profile that a playback starts from.
    auto store = std::make_unique<MemoryPrefsStore>();
    Prefs::set_store(std::move(store));
    Prefs::set_int("money", 25000);
    Prefs::set_string("kacincikademe2", "315");
    Prefs::set_float("mSlider", 0.3f);
    const int first = game::start_quick_race(3, 2, 0);
    auto e = engine(77);
    auto& rec = e->add_subsystem(std::make_unique<ReplayRecorder>(path));
    // The recorder begins before the first scene loads and gets the same seed as the engine, so
    // that seed, scene and profile together describe the starting point of the run.
    EXPECT_TRUE(rec.begin(77, first)) << rec.error();
    EXPECT_TRUE(e->scenes().load_scene_now(first));
    // f is both the index handed to dt_of and the count of frames run, which must equal the
    // recorder's own count at the end.
    int f = 0;
    auto frame = [&] { e->frame(dt_of(f++)); };
    // Waits for one of the city scenes, 3 to 7. The limit of 900 frames, 15 s at 60 frames a
    // second, keeps a stuck loading screen from hanging the test.
    for (int i = 0; i < 900 && !(e->scenes().active_number() >= 3 && e->scenes().active_number() <= 7); ++i) frame();
    EXPECT_GE(e->scenes().active_number(), 3) << "the loading screen never handed over";
    EXPECT_NE(game::velocitytest::Instance, nullptr);
    // An injected key stays down until it is injected as up. This one is never let go, so the
    // throttle is held through all the steering, nitro and touch steps that follow.
    Input::inject_key(Key::w, true);
    for (int i = 0; i < 120; ++i) frame();
    Input::inject_key(Key::d, true);
    for (int i = 0; i < 25; ++i) frame();
    Input::inject_key(Key::d, false);
    Input::inject_key(Key::space, true);
    for (int i = 0; i < 90; ++i) frame();
    Input::inject_key(Key::space, false);
    Input::inject_key(Key::a, true);
    Input::inject_key(Key::h, true);
    for (int i = 0; i < 20; ++i) frame();
    Input::inject_key(Key::a, false);
    Input::inject_key(Key::h, false);
    // A finger on the screen and a phone tilted to the right for a while.
    Input::inject_touch(1, {900, 500}, TouchPhase::began);
    frame();
    Input::inject_touch(1, {910, 505}, TouchPhase::moved);
    for (int i = 0; i < 10; ++i) {
      // The sideways value climbs from 0.25 to 0.34 over the ten frames, so each of them has a new
      // tilt to record.
      Input::inject_tilt({0.25f + 0.01f * static_cast<float>(i), -0.55f, -0.79f});
      frame();
    }
    Input::inject_touch(1, {910, 505}, TouchPhase::ended);
    Input::clear_tilt();
    for (int i = 0; i < 120; ++i) frame();
    // The run really drove: throttle, nitro and steering all reached the car.
    if (auto* v = game::velocitytest::Instance) {
      EXPECT_GT(v->game_object().transform().position().z, 100.0f);
      EXPECT_LT(v->nosmiktar, 90.0f);
    }
    // Taken after the last frame and before the recorder closes the file; the checksum in the end
    // line is expected to equal this one.
    const Snapshot s = snapshot(*e);
    rec.finish();
    EXPECT_EQ(rec.frames(), f);
    return s;
  }

  // What a playback came to; diverged_at is -1 when no difference was found.
  struct Played {
    Snapshot end;
    long diverged_at = -1;
    bool matched = false;
    std::string verdict;
  };
  // Plays a recording in a new engine whose profile and seed are deliberately unlike the recorded
  // ones, so a match can only come from what the recording itself restores.
  Played play(const Replay& r) {
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    Prefs::set_int("money", 1);  // whatever the player has: the recording's profile replaces it
    auto e = engine(1);          // whatever the seed: the recording's replaces it
    auto& player = e->add_subsystem(std::make_unique<ReplayPlayer>(r));
    EXPECT_TRUE(player.start(*e));
    while (player.step(*e)) {
    }
    Played p;
    p.end = snapshot(*e);
    p.diverged_at = player.diverged_at();
    p.matched = player.matched();
    p.verdict = player.verdict();
    // The wall clock is shared by the whole process, so it is released here, after the snapshot,
    // and no pinned time carries over into a later test.
    wall_clock::unpin();
    return p;
  }

  // A file that fails to load marks the test as failed and yields an empty Replay, so the caller
  // can carry on without a null check.
  Replay load(const std::string& path) {
    std::string error;
    auto r = Replay::load(path, error);
    EXPECT_TRUE(r) << error;
    return r ? *r : Replay{};
  }
};

TEST_F(Replays, ADrivingRunPlaysBackToTheSameProfileAndPositions) {
  const std::string path = dir() + "/run.replay";
  const Snapshot recorded = record(path, [](int) { return 1.0f / 60.0f; });
  const Replay r = load(path);
  EXPECT_EQ(r.seed, 77u);
  // Scene 8 is the loading screen the quick race starts from, not the city it leads to.
  EXPECT_EQ(r.scene, 8);
  ASSERT_TRUE(r.end_checksum);
  EXPECT_EQ(*r.end_checksum, recorded.checksum);
  const Played p = play(r);
  EXPECT_TRUE(p.matched) << p.verdict;
  EXPECT_EQ(p.diverged_at, -1);
  expect_same(recorded, p.end);
}

TEST_F(Replays, UnevenFrameTimesOfAWindowedRunPlayBackToo) {
  const std::string path = dir() + "/uneven.replay";
  // A fixed seed gives the same uneven times on every run of the test.
  Random jitter(5);
  std::vector<float> times(4000);
  for (size_t i = 0; i < times.size(); ++i) times[i] = jitter.range(0.008f, 0.034f);
  times[400] = 0.4f;  // a stall: the engine clamps it, and so must the replay
  // The run is at most 900 loading frames plus 386 scripted ones, 1286 in all, so with 4000 times
  // the index does not wrap; the modulo guards against a longer script.
  const Snapshot recorded = record(path, [&](int f) { return times[static_cast<size_t>(f) % times.size()]; });
  const Played p = play(load(path));
  EXPECT_TRUE(p.matched) << p.verdict;
  expect_same(recorded, p.end);
}

TEST_F(Replays, ARecordingWithOneInputChangedIsCaught) {
  const std::string path = dir() + "/run.replay";
  record(path, [](int) { return 1.0f / 60.0f; });
  Replay r = load(path);
  // Take the nitro press away.
  bool removed = false;
  for (auto& f : r.frames) {
    for (auto it = f.keys.begin(); it != f.keys.end(); ++it)
      if (it->key == static_cast<std::uint8_t>(Key::space) && it->down) {
        // Erasing invalidates the iterator, so the inner loop is left at once, and the flag then
        // ends the outer one. Only the first press goes; the later release of the key and all
        // frame times stay as recorded.
        f.keys.erase(it);
        removed = true;
        break;
      }
    if (removed) break;
  }
  ASSERT_TRUE(removed);
  const Played p = play(r);
  EXPECT_FALSE(p.matched);
  // Neither -1 (never noticed) nor 0 will do: the runs are alike until the missing press, which
  // comes well after the first frame.
  EXPECT_GT(p.diverged_at, 0);
  EXPECT_NE(p.verdict.find("differs"), std::string::npos) << p.verdict;
}

TEST_F(Replays, TheFileReadsBackAsWrittenAndBadFilesSayWhichLine) {
  Replay r;
  // The largest 64-bit unsigned value, which a reader going through a signed type would lose.
  r.seed = 18446744073709551615ull;
  r.scene = 3;
  r.ads = "local";
  r.clock = 1700000000;
  PrefEntry a;
  // A quote, a newline, a tab and a backslash would each break a format of lines and quoted words
  // unless they are escaped.
  a.key = "odd \"key\"\n\t\\";
  a.kind = PrefKind::string_;
  // The length is given because the text holds a zero byte: 1 + 4 + 1 + 1 + 3 = 10 bytes. Without
  // it the string would stop after six.
  a.s = std::string("\x01text\x7f\0end", 10);
  PrefEntry b;
  b.key = "f";
  b.kind = PrefKind::float_;
  b.f = 0.1f;
  PrefEntry c;
  c.key = "i";
  c.kind = PrefKind::int_;
  // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
  c.i = -2147483647 - 1;
  r.profile = {a, b, c};
  ReplayFrame f1;
  f1.dt = 0.016f;
  f1.keys = {{static_cast<std::uint8_t>(Key::w), true}};
  f1.tilt = Vec3(0.1f, -0.6f, -0.8f);
  f1.touches = {{2, static_cast<std::uint8_t>(TouchPhase::began), {1.5f, 2.25f}}};
  f1.buttons = {{3, true}};
  f1.axes = {{1, -0.5f}};
  f1.wheel = Vec2(0, 1);
  f1.pointer = Vec2(10, 20);
  f1.resize = Vec2(800, 600);
  f1.checksum = 0xfeedfacecafebeefull;
  // The second frame differs from the first only in its key, so its text is made relative to the
  // first. The first gets nullptr, as it has no frame before it to refer to.
  ReplayFrame f2 = f1;
  f2.keys = {{static_cast<std::uint8_t>(Key::w), false}};
  const std::string text =
      r.header_text() + frame_text(f1, nullptr) + "\n" + frame_text(f2, &f1) + "\nend 2 00000000000000ab\n";
  std::string error;
  auto back = Replay::parse(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->header_text(), r.header_text());
  ASSERT_EQ(back->frames.size(), 2u);
  EXPECT_EQ(frame_text(back->frames[0], nullptr), frame_text(f1, nullptr));
  EXPECT_EQ(frame_text(back->frames[1], &back->frames[0]), frame_text(f2, &f1));
  EXPECT_EQ(back->end_checksum, 0xabu);

  const std::string head = "nitrolane-replay 1\nseed 1\nscene 8\nprofile 0\nframes\n";
  struct Bad {
    std::string text;
    const char* says;
  };
  const Bad bad[] = {
      {"", "not a nitrolane recording"},
      {"{\"json\": 1}\n", "line 1: not a nitrolane recording"},
      {"nitrolane-replay 2\n", "newer game"},
      {"nitrolane-replay 1\nseed -3\n", "line 2: a bad seed"},
      {"nitrolane-replay 1\nprofile 2\np i \"money\" 5\nframes\n", "the header says 2"},
      {"nitrolane-replay 1\np i \"money\" 99999999999\n", "line 2"},
      {"nitrolane-replay 1\np s \"open\n", "closing quote"},
      {"nitrolane-replay 1\n", "no frames"},
      {head + "= k+w\n", "line 6: '=' on the first frame"},
      {head + "0.016 k+nosuchkey\n", "unknown key"},
      {head + "0.016 T 1 q 0 0\n", "touch phase"},
      {head + "0.016 t 1 2\n", "line 6: unexpected 't'"},
      {head + "nan\n", "frame time"},
      {head + "0.016\nend 5 0\n", "counts 5 frames"},
      {head + "0.016\nend 1 0\n0.016\n", "after the end line"},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.text);
    // Cleared so that a message left by the previous case cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(Replay::parse(c.text, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// The command line end to end: a headless quick race recorded and replayed; a recording cut
// short (a killed game) still plays and compares what it has; a damaged one is refused.
TEST_F(Replays, CommandLineRecordAndReplay) {
  if (!fs::exists(NL_BINARY)) GTEST_SKIP() << "the game binary is not built";
  // The game started through the shell inherits this, which keeps its state folder inside the
  // test's own.
  setenv("XDG_STATE_HOME", (dir() + "/state").c_str(), 1);
  const std::string rec = dir() + "/cli.replay", profile = dir() + "/p.sqlite";
  auto r = quality::run_binary("--headless --profile " + profile + " --seed 9 --car 4 --city 2 --frames 700 --record " +
                               rec + " --log-level warn");
  ASSERT_EQ(r.status, 0) << r.out;
  // Drops stderr, so the verdict has to be on standard output.
  r = quality::run_binary("--headless --replay " + rec + " --log-level warn", false);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("replay matches the recording: 700 frames"), std::string::npos) << r.out;

  // Cut after 400 frames, as a kill would leave it.
  std::ifstream in(rec);
  std::ostringstream cut;
  std::string line;
  int frames = -1;
  // The count is -1 through the header, becomes 0 at the "frames" line and then rises by one per
  // line. The loop ends with 400 whole frames copied and the next line read but not written, so
  // the copy has no end line.
  while (std::getline(in, line) && frames < 400) {
    cut << line << "\n";
    if (frames >= 0) ++frames;
    if (line == "frames") frames = 0;
  }
  std::ofstream(dir() + "/cut.replay") << cut.str();
  r = quality::run_binary("--headless --replay " + dir() + "/cut.replay --log-level warn", false);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("cut short"), std::string::npos) << r.out;

  // The added line ends in a newline, so it counts as a whole line that is wrong, not as a cut.
  std::ofstream(dir() + "/bad.replay") << cut.str() << "= zz\n";
  r = quality::run_binary("--headless --replay " + dir() + "/bad.replay");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("unexpected 'zz'"), std::string::npos) << r.out;
  EXPECT_EQ(quality::run_binary("--headless --replay " + dir() + "/none.replay").status, 1);
  // Options that contradict each other exit with 2; a file that cannot be read or written exits
  // with 1.
  EXPECT_EQ(quality::run_binary("--record " + rec + " --replay " + rec).status, 2);
  EXPECT_EQ(quality::run_binary("--headless --record /nonexistent-dir/x.replay --frames 1").status, 1);
}

}  // namespace

// Looking must not touch: a run that takes the checksum every frame ends where one that never
// takes it does (a getter with a side effect would make recording change the run it records).
TEST_F(Replays, TakingTheChecksumChangesNothing) {
  const std::string path = dir() + "/run.replay";
  record(path, [](int) { return 1.0f / 60.0f; });
  const Replay r = load(path);
  std::uint64_t ends[2] = {0, 0};
  for (int every_frame = 0; every_frame < 2; ++every_frame) {
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    auto e = engine(1);
    auto& player = e->add_subsystem(std::make_unique<ReplayPlayer>(r));
    // With the player's own checkpoints on, both passes would take checksums along the way and the
    // comparison would show nothing.
    player.set_checkpoints(false);
    ASSERT_TRUE(player.start(*e));
    while (player.step(*e))
      if (every_frame) state_checksum(*e);
    ends[every_frame] = player.final_checksum();
    wall_clock::unpin();
  }
  EXPECT_EQ(ends[0], ends[1]);
  EXPECT_EQ(ends[0], *r.end_checksum);
}
