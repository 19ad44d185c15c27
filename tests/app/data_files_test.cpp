// The game's data files as a packager or a player may break them: each missing or damaged
// file stops the game with one error line naming it and exit status 1, never a run on
// half-loaded content that shows raw keys or wrong prices and exits 0.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/run_command.h"

namespace {
namespace fs = std::filesystem;

using Result = nl::test::CommandResult;

Result run(const std::string& env, const std::string& args) {
  return nl::test::run_command(env + " " + NL_BINARY + " " + args + " 2>&1");
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

// Replaces the first `from` in the file with `to`; the text must be there.
void replace_in(const fs::path& p, const std::string& from, const std::string& to) {
  std::ifstream in(p, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << p << " has no " << from;
  text.replace(at, from.size(), to);
  write(p, text);
}

std::string head(const fs::path& p, size_t bytes) {
  std::ifstream in(p, std::ios::binary);
  std::string s(bytes, '\0');
  in.read(s.data(), static_cast<std::streamsize>(bytes));
  s.resize(static_cast<size_t>(in.gcount()));
  return s;
}

class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(NL_BINARY)) GTEST_SKIP() << "the game binary is not built: " << NL_BINARY;
    home_ = fs::path(::testing::TempDir()) / ("nl-data-files-" + std::to_string(getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }
  // A fresh copy of the shipped data, damaged by `damage`, played from boot into a run.
  Result play_with(const std::function<void(const fs::path&)>& damage,
                   const std::string& args = std::string("--headless --seed 1 --script ") + NL_SOURCE_DIR +
                                             "/tests/install/installed_play.scn") {
    const fs::path data = home_ / "data";
    fs::remove_all(data);
    fs::copy(fs::path(NL_SOURCE_DIR) / "assets", data, fs::copy_options::recursive);
    damage(data);
    const std::string env = "LC_ALL=C LANG=C LANGUAGE= XDG_STATE_HOME=" + (home_ / "state").string() +
                            " XDG_DATA_HOME=" + (home_ / "home").string() + " NITROLANE_DATA_DIR=" + data.string();
    return run(env, args);
  }
  fs::path home_;
};

TEST_F(DataFiles, IntactDataPlays) {
  const Result r = play_with([](const fs::path&) {});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("0 failed"), std::string::npos) << r.out;
}

TEST_F(DataFiles, EachMissingOrDamagedFileIsNamedAndExitsOne) {
  struct Case {
    const char* file;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"content/levels.json", [](const fs::path& d) { fs::remove(d / "content/levels.json"); }},
      {"content/levels.json",
       [](const fs::path& d) { write(d / "content/levels.json", "{\"cities\": [{\"km\": -3}]}"); }},
      {"content/prices.json",
       [](const fs::path& d) { write(d / "content/prices.json", "{\"arabafiyatlari\": [0, 40"); }},
      {"content/prices.json", [](const fs::path& d) { write(d / "content/prices.json", ""); }},
      {"content/cars.json",
       [](const fs::path& d) { write(d / "content/cars.json", head(d / "content/cars.json", 40)); }},
      {"content/world.json", [](const fs::path& d) { write(d / "content/world.json", "\x89PNG garbage"); }},
      {"content/traffic.json", [](const fs::path& d) { fs::remove(d / "content/traffic.json"); }},
      {"content/traffic.json",
       [](const fs::path& d) {
         fs::remove(d / "content/traffic.json");
         fs::create_directory(d / "content/traffic.json");
       }},
      // Prices: every car's, and only whole amounts.
      {"content/prices.json", [](const fs::path& d) { write(d / "content/prices.json", "{\"arabafiyatlari\": [0, 4000, 7000]}"); }},
      {"content/prices.json",
       [](const fs::path& d) { replace_in(d / "content/prices.json", "[0, 4000, 7000,", "[0, 4000, \"7000\","); }},
      {"content/prices.json", [](const fs::path& d) { replace_in(d / "content/prices.json", "[0, 4000,", "[0, -4000,"); }},
      {"content/prices.json", [](const fs::path& d) { replace_in(d / "content/prices.json", "[0, 4000,", "[0, 4000.5,"); }},
      {"content/prices.json", [](const fs::path& d) { replace_in(d / "content/prices.json", "300000]", "300000, 1]"); }},
      {"content/prices.json", [](const fs::path& d) { write(d / "content/prices.json", "[0, 4000]"); }},
      // Car tunings: all eighteen cars, six gear ratios each, positive drag.
      {"content/cars.json", [](const fs::path& d) { replace_in(d / "content/cars.json", "\"car\": 18", "\"car\": 17"); }},
      {"content/cars.json", [](const fs::path& d) { replace_in(d / "content/cars.json", "\"car\": 5", "\"car\": 50"); }},
      {"content/cars.json", [](const fs::path& d) { replace_in(d / "content/cars.json", "\"drag\": 0.05307", "\"drag\": -1"); }},
      {"content/cars.json", [](const fs::path& d) { replace_in(d / "content/cars.json", "\"cars\"", "\"autos\""); }},
      {"content/cars.json", [](const fs::path& d) { write(d / "content/cars.json", "[1, 2, 3]"); }},
      // Levels: whole, positive goals for every city.
      {"content/levels.json", [](const fs::path& d) { write(d / "content/levels.json", "{\"cities\": []}"); }},
      {"content/levels.json",
       [](const fs::path& d) { replace_in(d / "content/levels.json", "{\"km\": 2, \"seconds\": 65", "{\"km\": 2, \"seconds\": \"65\""); }},
      // Translations: English cut short, a translation with a line that is not PO.
      {"i18n/en.po", [](const fs::path& d) { write(d / "i18n/en.po", head(d / "i18n/en.po", 2000) + "\n"); }},
      {"i18n/de.po", [](const fs::path& d) { replace_in(d / "i18n/de.po", "msgstr \"", "msgstr ?\""); }},
      {"i18n/fr.po", [](const fs::path& d) { write(d / "i18n/fr.po", "# nothing but a comment\n"); }},
      {"i18n/en.po", [](const fs::path& d) { fs::remove(d / "i18n/en.po"); }},
      {"i18n/en.po", [](const fs::path& d) { fs::remove_all(d / "i18n"); }},
  };
  for (const Case& c : cases) {
    const Result r = play_with(c.damage);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(r.status, 1) << c.file << "\n" << r.out;
    const std::string named = "cannot load the game data file " + (home_ / "data" / c.file).string() + ": ";
    EXPECT_NE(r.out.find(named), std::string::npos) << c.file << "\n" << r.out;
    EXPECT_EQ(r.out.find("passed,"), std::string::npos) << c.file << ": the scenario must not have finished\n" << r.out;
  }
}

// The content tables are read as the game starts, not when a screen first needs them: a
// game that would only show its boot screen, or a quick race that skips the menu, stops too.
TEST_F(DataFiles, DamagedContentStopsTheGameAtStartUp) {
  struct Case {
    const char* file;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"content/prices.json", [](const fs::path& d) { write(d / "content/prices.json", "{\"arabafiyatlari\": [0]}"); }},
      {"content/cars.json", [](const fs::path& d) { write(d / "content/cars.json", "{\"cars\": []}"); }},
      {"content/levels.json", [](const fs::path& d) { write(d / "content/levels.json", "{}"); }},
      {"content/world.json", [](const fs::path& d) { write(d / "content/world.json", "[]]"); }},
  };
  for (const char* args : {"--headless --frames 5", "--headless --frames 5 --car 2 --city 1"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(args) + ": " + c.file);
      const Result r = play_with(c.damage, args);
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find("cannot load the game data file " + (home_ / "data" / c.file).string() + ": "),
                std::string::npos)
          << r.out;
    }
  }
}

TEST_F(DataFiles, NoDataFolderAnywhereSaysWhereItLookedAndHowToPointAtOne) {
  // A lone copy of the program: nothing beside it, not in the build tree.
  fs::create_directories(home_ / "lone");
  fs::copy_file(NL_BINARY, home_ / "lone/nitrolane");
  const std::string env = "XDG_STATE_HOME=" + (home_ / "state").string() +
                          " XDG_DATA_HOME=" + (home_ / "home").string() + " NITROLANE_DATA_DIR=";
  const std::string cmd = env + " " + (home_ / "lone/nitrolane").string() + " --headless --frames 5 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int st = pclose(p);
  EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 1) << out;
  EXPECT_NE(out.find("no data folder was found"), std::string::npos) << out;
  EXPECT_NE(out.find((home_ / "share/nitrolane").string()), std::string::npos) << out;
  EXPECT_NE(out.find("NITROLANE_DATA_DIR"), std::string::npos) << out;
}

}  // namespace
