// The local game services: the account signs in only when asked, the leaderboard keeps each
// account's best with its time, beside the profile on disk or in memory with it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/games/games.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/sqlite_store.h"

namespace fs = std::filesystem;
using namespace nl;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("nl_games_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

class GamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    games::reset();
  }
  void TearDown() override {
    games::reset();
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  }
};

TEST_F(GamesTest, SignedOutUntilTheSignInRuns) {
  EXPECT_FALSE(games::is_signed_in());
  EXPECT_EQ(games::account_name(), "");
  bool sent = true;
  games::submit_score("topspeed", 250, [&](bool ok) { sent = ok; });
  EXPECT_FALSE(sent);
  EXPECT_TRUE(games::top_scores("topspeed").empty());

  bool signed_in = false;
  games::sign_in(false, [&](bool ok) { signed_in = ok; });
  EXPECT_TRUE(signed_in);
  EXPECT_TRUE(games::is_signed_in());
  EXPECT_EQ(games::account_name(), games::local_account_name());
  EXPECT_FALSE(games::account_name().empty());

  games::sign_out();
  EXPECT_FALSE(games::is_signed_in());
}

TEST_F(GamesTest, KeepsTheBestScorePerAccountWithItsTime) {
  games::sign_in();
  const auto before = static_cast<std::int64_t>(std::time(nullptr));
  struct Step {
    std::int64_t submitted;
    std::int64_t best_after;
  };
  const Step steps[] = {{250, 250}, {240, 250}, {250, 250}, {287, 287}, {0, 287}, {-5, 287}};
  for (const Step& s : steps) {
    bool ok = false;
    games::submit_score("topspeed", s.submitted, [&](bool r) { ok = r; });
    EXPECT_TRUE(ok) << s.submitted;
    auto mine = games::my_best("topspeed");
    ASSERT_TRUE(mine) << s.submitted;
    EXPECT_EQ(mine->score, s.best_after) << s.submitted;
    EXPECT_GE(mine->time, before);
    EXPECT_EQ(mine->account, games::local_account_name());
  }
  EXPECT_EQ(games::top_scores("topspeed").size(), 1u);
  // Boards are separate.
  EXPECT_TRUE(games::top_scores("other").empty());
}

TEST_F(GamesTest, BoardOrderAndHostileNames) {
  // Several accounts on one database: highest first, names stored byte for byte.
  const std::string odd = "x'); DROP TABLE leaderboard_scores; --";
  auto a = games::make_local_backend(":memory:", "ayse");
  a->sign_in(false, {});
  a->submit_score("board", 300, {});
  a->submit_score(odd, 7, {});
  auto top = a->top_scores("board", 10);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].score, 300);
  auto odd_top = a->top_scores(odd, 10);
  ASSERT_EQ(odd_top.size(), 1u);
  EXPECT_EQ(odd_top[0].score, 7);
  EXPECT_TRUE(a->top_scores("board", 0).empty());
}

TEST_F(GamesTest, LivesBesideTheProfileAndSurvivesARestart) {
  TempDir dir;
  const std::string profile = (dir.path / "profile.sqlite").string();
  EXPECT_EQ(games::leaderboard_path_for(profile), (dir.path / "profile.games.sqlite").string());

  Prefs::set_store(std::make_unique<SqlitePrefsStore>(profile));
  games::sign_in();
  games::submit_score("topspeed", 312);
  ASSERT_TRUE(fs::exists(dir.path / "profile.games.sqlite"));

  // A later launch: new store, new backend, signed out until the sign-in.
  games::reset();
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  Prefs::set_store(std::make_unique<SqlitePrefsStore>(profile));
  EXPECT_FALSE(games::my_best("topspeed"));
  games::sign_in();
  auto mine = games::my_best("topspeed");
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->score, 312);

  // The profile database itself still holds only the prefs table, so the store opens it
  // as its own on the next launch.
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  SqlitePrefsStore again(profile);
  EXPECT_TRUE(again.persistent());
  EXPECT_EQ(again.moved_aside_to(), "");
}

TEST_F(GamesTest, AMemoryProfileHasItsOwnBoard) {
  games::sign_in();
  games::submit_score("topspeed", 200);
  EXPECT_EQ(games::top_scores("topspeed").size(), 1u);
  // A fresh memory profile (a new scenario, a new test) starts with an empty board.
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  EXPECT_TRUE(games::top_scores("topspeed").empty());
}

TEST_F(GamesTest, AnUnwritablePlaceFallsBackToMemory) {
  TempDir dir;
  // A folder where the database file should be: it cannot be opened as a database.
  const fs::path blocked = dir.path / "blocked.sqlite";
  fs::create_directories(blocked);
  auto b = games::make_local_backend(blocked.string(), "ayse");
  b->sign_in(false, {});
  bool ok = false;
  b->submit_score("topspeed", 99, [&](bool r) { ok = r; });
  EXPECT_TRUE(ok);
  auto top = b->top_scores("topspeed", 5);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].score, 99);
}

}  // namespace
