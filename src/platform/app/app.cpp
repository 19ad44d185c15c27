#include "platform/app/app.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "build_settings.h"
#include "platform/app/cli.h"
#include "platform/app/crash.h"
#include "platform/app/engine_setup.h"
#include "platform/app/paths.h"
#include "platform/app/replay_mode.h"
#include "platform/automation/harness.h"
#include "platform/automation/profile_tool.h"
#include "platform/automation/test_scenes.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/profile_file.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/share/links.h"
#include "platform/ui/display_settings.h"

namespace nl {
namespace {

volatile sig_atomic_t g_stop = 0;  // the stop signal caught, 0 for none
void on_stop_signal(int sig) { g_stop = sig; }

void install_stop_handlers() {
  struct sigaction sa{};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool loop_should_end(Engine& engine) {
  if (g_stop || engine.quit_requested()) return true;
  if (Input::quit_requested()) return true;
  return false;
}

// Headless: a virtual clock, every frame exactly frame_time long, as fast as the machine goes.
int run_headless(Engine& engine, float frame_time, std::optional<long> frames) {
  for (long n = 0; !frames || n < *frames; ++n) {
    engine.frame(frame_time);
    if (loop_should_end(engine)) break;
  }
  return 0;
}

// Windowed: the real clock. The renderer paces frames to its cap (vsync, or a 60 fps cap on
// faster displays); without one this loop paces itself to the same 60.
int run_windowed(Engine& engine, std::optional<long> frames, int fps_cap) {
  using clock = std::chrono::steady_clock;
  bool paced_by_renderer = false;
  paced_by_renderer = engine.subsystem<RenderSystem>() != nullptr;
  const auto period = std::chrono::duration<double>(1.0 / (fps_cap > 0 ? fps_cap : 60));
  auto last = clock::now();
  auto deadline = last + period;
  for (long n = 0; !frames || n < *frames; ++n) {
    const auto now = clock::now();
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.frame(n == 0 ? 1.0f / 60.0f : dt);
    if (loop_should_end(engine)) break;
    if (!paced_by_renderer) {
      std::this_thread::sleep_until(deadline);
      deadline += std::chrono::duration_cast<clock::duration>(period);
      if (deadline < clock::now()) deadline = clock::now() + std::chrono::duration_cast<clock::duration>(period);
    }
  }
  return 0;
}

// The profile store of a run; nullptr (and the reason on stderr) when the profile named
// cannot be used: not a regular file, or in use by another game. The lock is held by the
// caller for the game's life.
std::unique_ptr<PrefsStore> open_profile(const AppOptions& o, ProfileLock& lock, const std::string& program) {
  // A scenario may begin with "profile clear": it touches the player's own profile only
  // when told to with --profile, and otherwise starts from an empty one.
  if (!o.script.empty() && o.profile.empty()) {
    log::info("profile: in memory only (a scenario run without --profile)");
    return std::make_unique<MemoryPrefsStore>();
  }
  const std::string path = o.profile.empty() ? default_profile_path() : o.profile;
  if (o.memory_profile) {
    // A copy of the profile to play on, whether or not another game holds it: read without
    // the lock and without writing, and nothing goes back.
    std::string why;
    std::unique_ptr<MemoryPrefsStore> copy = SqlitePrefsStore::read_copy(path, why);
    if (!copy) {
      std::fprintf(stderr, "%s: cannot copy the profile %s: %s\n", program.c_str(), path.c_str(), why.c_str());
      return nullptr;
    }
    log::info("profile: a copy of {} in memory only (--memory-profile): nothing is written back", path);
    return copy;
  }
  if (const std::string problem = profile_path_problem(path); !problem.empty()) {
    std::fprintf(stderr, "%s: cannot use the profile: %s\n", program.c_str(), problem.c_str());
    return nullptr;
  }
  switch (lock.acquire(path)) {
    case ProfileLock::Result::locked: break;
    case ProfileLock::Result::in_use:
      std::fprintf(stderr, "%s: %s; quit it first, or play with --memory-profile\n", program.c_str(),
                   lock.in_use_message(path).c_str());
      return nullptr;
    case ProfileLock::Result::unavailable:
      log::warn("profile {}: {}; another game could open it too", path, lock.error());
      break;
    case ProfileLock::Result::failed:
      std::fprintf(stderr, "%s: cannot use the profile: %s\n", program.c_str(), lock.error().c_str());
      return nullptr;
  }
  auto store = std::make_unique<SqlitePrefsStore>(path);
  log::info("profile: {}", path);  // the store itself says so when it cannot write
  return store;
}

// --profile-dump / --profile-reset with --profile PATH or the default.
int run_profile_tool(const AppOptions& o) {
  std::string path = o.profile_dump && !o.profile_dump->empty() ? *o.profile_dump : o.profile;
  if (path.empty()) path = default_profile_path();
  if (o.profile_dump) return profile_dump(path, std::cout, std::cerr);
  return profile_reset(path, o.yes, std::cin, std::cout, std::cerr);
}

}  // namespace

int app_main(int argc, char** argv, const GameHooks& hooks) {
  const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "nitrolane";
  ParseResult parsed = parse_command_line(argc, argv, hooks);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(), parsed.error.c_str(),
                 program.c_str());
    return 2;
  }
  const AppOptions& o = parsed.options;
  if (o.help) {
    std::fputs(usage_text(program, hooks).c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::fputs(version_text().c_str(), stdout);
    return 0;
  }
  if (o.profile_dump || o.profile_reset) return run_profile_tool(o);  // no game, no log file

  // The game's options are checked before anything starts, so a typo costs no window.
  for (const auto& [name, value] : o.game_options) {
    if (hooks.on_option && !hooks.on_option(name, value)) {
      // The option's own help says what it takes ("car N (1-18)").
      std::string help;
      for (const auto& opt : hooks.options)
        if (opt.name == name) help = " (" + opt.help + ")";
      std::fprintf(stderr, "%s: invalid value for --%s: '%s'%s\nTry '%s --help' for more information.\n",
                   program.c_str(), name.c_str(), printable(value).c_str(), help.c_str(), program.c_str());
      return 2;
    }
  }

  ReplayMode replay_mode;  // --record, --replay, --benchmark
  if (!replay_mode.prepare(o, program)) return 1;

  log::set_level(o.log_level);
  // Scenario runs are automation: they keep to stderr and leave the player's log alone.
  std::string log_path;
  if (o.script.empty()) {
    log_path = log_file_path();
    if (!log::open_file(log_path)) {
      log::warn("cannot write the log file {}; logging to stderr only", log_path);
      log_path.clear();
    }
  }
  install_crash_handler(log_path);
  install_stop_handlers();
  log::info("nitrolane {}", build::version);

  ProfileLock profile_lock;  // held until the game ends, after the store has closed
  std::unique_ptr<PrefsStore> store =
      replay_mode.replaying() ? replay_mode.make_profile() : open_profile(o, profile_lock, program);
  if (!store) return 1;
  Prefs::set_store(std::move(store));

  int exit_code = 0;
  {
    Engine engine;
    engine.random().set_seed(o.seed);
    EngineConfig cfg;
    cfg.headless = o.headless;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.fullscreen = o.fullscreen;
    cfg.vsync = o.vsync;
    cfg.fps_cap = o.fps_cap;
    // A window opens as the player last set it up; the command line wins for this run only.
    if (!o.headless && !replay_mode.replaying()) {
      DisplayOverrides ov;
      if (o.fullscreen_given) ov.fullscreen = o.fullscreen;
      if (o.size_given) ov.width = o.width, ov.height = o.height;
      if (o.vsync_given) ov.vsync = o.vsync;
      if (o.fps_cap_given && o.fps_cap > 0) ov.frame_cap = o.fps_cap;
      Display::set_overrides(ov);
      const DisplaySettings d = Display::effective();
      cfg.fullscreen = d.fullscreen;
      cfg.width = d.width;
      cfg.height = d.height;
      cfg.vsync = d.vsync;
      cfg.fps_cap = Display::renderer_cap(d.frame_cap);
    }
    cfg.mute = o.mute;
    cfg.no_ads = o.no_ads;
    cfg.rival_host = o.rival_host;
    replay_mode.configure(cfg, o);
    const std::string wired = add_engine_modules(engine, cfg);
    log::info("modules: {}", wired);
    if (!replay_mode.modules_added(engine, o, program)) return 1;
    if (!o.headless && !replay_mode.replaying()) Display::apply(Display::effective());
    if (!o.headless) {
      RenderSystem* render = engine.subsystem<RenderSystem>();
      if (render && !render->ok()) {
        log::error("cannot open the game window: {}", render->error());
        std::fprintf(stderr, "%s: cannot open the game window: %s\n(run with --headless where there is no display)\n",
                     program.c_str(), render->error().c_str());
        return 1;
      }
    }
    if (hooks.register_scenes) hooks.register_scenes(engine.scenes());
    if (o.test_scenes || !o.script.empty()) register_test_scenes(engine.scenes());

    // What the application does at launch, and what a scenario's `start` does.
    auto launch = [&](int scene) {
      const int first = hooks.before_start ? hooks.before_start(scene) : scene;
      replay_mode.starting(first);
      return engine.scenes().load_scene_now(first);
    };
    const float frame_time = 1.0f / static_cast<float>(o.fps);

    if (!o.script.empty()) {
      HarnessContext ctx;
      ctx.engine = &engine;
      ctx.frame_time = frame_time;
      ctx.start = launch;
      // Ctrl-C ends a scenario at the next frame, with its closing line, and exit status 1.
      ctx.should_stop = [] { return g_stop != 0; };
      ctx.max_frames = o.frames.value_or(-1);
      const HarnessResult r = run_scenario_file(o.script, ctx);
      exit_code = r.ok() ? 0 : 1;
    } else if (replay_mode.replaying()) {
      exit_code = replay_mode.run(engine, o, [&engine] { return loop_should_end(engine); });
    } else {
      const int first = o.scene.value_or(0);
      if (!launch(first)) {
        std::fprintf(stderr, "%s: there is no scene %d\n", program.c_str(), first);
        return 2;
      }
      // The player's own game in a window opens links in the browser; every other run
      // (scenarios, replays, headless, tests) only logs them.
      if (!o.headless) share::set_link_mode(share::LinkMode::automatic);
      exit_code = o.headless ? run_headless(engine, frame_time, o.frames) : run_windowed(engine, o.frames, o.fps_cap);
      if (!replay_mode.finished(program)) exit_code = 1;
    }
    log::info("bye");
  }
  Prefs::set_store(nullptr);
  log::close_file();
  return exit_code;
}

}  // namespace nl
