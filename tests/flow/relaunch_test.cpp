// Two launches on one profile file: what the first launch and the player wrote is there at
// the second boot, which changes only the per-launch values.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "../services/ads_env.h"
#include "platform/prefs/sqlite_store.h"
#include "profile/encodings.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

using namespace nl;
namespace profile = nl::game::profile;

namespace {

// The store goes in before the engine is built, so boot reads this file from its first access.
// Scene 0 is loaded by hand and run for 30 frames, because the values the tests check are written
// by the running game and not by this helper.
std::unique_ptr<Engine> launch_on(const std::string& path) {
  Prefs::set_store(std::make_unique<SqlitePrefsStore>(path));
  HeadlessEngineOptions o;
  // The second launch can only find the first one's values if building the engine leaves the
  // installed store in place.
  o.keep_prefs = true;
  o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
  auto e = make_headless_engine(o);
  nl::test::ensure_ads_module(*e);
  e->scenes().load_scene_now(0);
  nl::test::frames(*e, 30);
  return e;
}

TEST(Relaunch, SecondBootKeepsTheProfile) {
  // The process id in the folder name keeps two test runs at the same time off each other's file.
  const auto dir = std::filesystem::temp_directory_path() / ("nl_relaunch_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "profile.sqlite").string();

  {
    auto e = launch_on(path);
    EXPECT_EQ(profile::get(profile::keys::kacinciharitaacik), 1);
    // What a player's first session leaves behind.
    profile::set(profile::keys::kontrolsensor, 1);
    profile::set(profile::keys::menukacincigiris, 3);
    // The first boot left 1 here, so reading 6 later shows the second boot did not repeat the
    // first-run set-up.
    profile::set(profile::keys::kacinciharitaacik, 6);
    profile::set(profile::keys::multiplayeroyunmu, 2);
    profile::set(profile::keys::starttobeginmi, 2);
    profile::Ownership owned = profile::default_ownership();
    owned[2] = 1;
    profile::set(profile::keys::hangiarabalaracik, profile::write_ownership(owned));
    // The engine goes before the store, so its teardown still has the profile it ran on. Dropping
    // the store then lets the next launch open the file afresh, so the values come from disk.
    e.reset();
    Prefs::set_store(nullptr);
  }
  {
    auto e = launch_on(path);
    EXPECT_EQ(profile::get(profile::keys::kontrolsensor), 1);
    EXPECT_EQ(profile::get(profile::keys::menukacincigiris), 3);
    EXPECT_EQ(profile::get(profile::keys::kacinciharitaacik), 6);
    // The two per-launch keys were both left at 2, and boot must overwrite them with 5 and 1.
    EXPECT_EQ(profile::get(profile::keys::multiplayeroyunmu), 5);
    EXPECT_EQ(profile::get(profile::keys::starttobeginmi), 1);
    EXPECT_EQ(profile::read_ownership(profile::get(profile::keys::hangiarabalaracik))[2], 1);
    e.reset();
    Prefs::set_store(nullptr);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
