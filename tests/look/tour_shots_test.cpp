// Plays a scenario in a real window and saves screenshots along the way, for looking at the
// game as a player sees it. The scenario is an ordinary one (docs/scenarios.md) with one
// more line, `shot NAME`, which saves the frame to NAME.png. Runs only when NL_LOOK_SHOTS
// names a folder and a display is there (Xvfb will do); NL_LOOK_SCRIPT picks the scenario
// (default: the tour of every screen beside this file) and NL_LOOK_SIZE the window (WxH).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/game_window.h"
#include "platform/app/engine_setup.h"
#include "platform/automation/harness.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "scenes/scene_registry.h"

namespace {

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(LookShots, ScenarioTour) {
  const std::filesystem::path d = nl::test::shot_folder("NL_LOOK_SHOTS");
  if (d.empty()) GTEST_SKIP() << "set NL_LOOK_SHOTS and DISPLAY to render the tour";
  const char* script = std::getenv("NL_LOOK_SCRIPT");
  const std::filesystem::path path = script ? std::filesystem::path(script)
                                            : std::filesystem::path(NL_SOURCE_DIR) / "tests/look/screens_tour.txt";
  const std::string text = read_all(path);
  ASSERT_FALSE(text.empty()) << path;

  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  nl::Engine engine;
  engine.random().set_seed(1);
  int width = 0, height = 0;
  if (const char* size = std::getenv("NL_LOOK_SIZE")) std::sscanf(size, "%dx%d", &width, &height);
  if (!nl::test::open_game_window(engine, width, height)) GTEST_SKIP() << "no GL";

  nl::HarnessContext ctx;
  ctx.engine = &engine;
  ctx.start = [&](int scene) { return engine.scenes().load_scene_now(scene); };
  // The scenario runs in pieces between its shots; each piece is checked and run whole.
  std::istringstream lines(text);
  std::string line, piece;
  int piece_start = 1, n = 0;
  auto run_piece = [&] {
    if (piece.empty()) return;
    const nl::HarnessResult r = nl::run_scenario(piece, path.filename().string() + "@" + std::to_string(piece_start), ctx);
    EXPECT_TRUE(r.ok()) << "piece from line " << piece_start;
    piece.clear();
  };
  while (std::getline(lines, line)) {
    ++n;
    if (line.rfind("shot ", 0) == 0) {
      run_piece();
      piece_start = n + 1;
      const std::filesystem::path out = d / (line.substr(5) + ".png");
      EXPECT_TRUE(nl::test::save_shot(engine, out)) << out;
      continue;
    }
    piece += line + "\n";
  }
  run_piece();
}
