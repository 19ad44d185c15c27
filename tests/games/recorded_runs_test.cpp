// Recorded runs: the best run per board, beside the profile, kept only when faster; what is
// read back is checked, so a damaged row is no run rather than a wild ghost.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/games/games.h"
#include "platform/games/recorded_runs.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/sqlite_store.h"

namespace fs = std::filesystem;
using namespace nl;

namespace {

// The run database is closed before each change of store, so that the next call opens the one
// belonging to the new profile and no run leaks from test to test.
class RecordedRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    games::close_recorded_runs();
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  }
  void TearDown() override {
    games::close_recorded_runs();
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  }
};

// Builds the distance covered after each step, starting at one step and not at 0: run(40, 3) gives
// 40, 80, 120.
std::vector<std::int32_t> run(std::int32_t step, int count) {
  std::vector<std::int32_t> out;
  for (int i = 1; i <= count; ++i) out.push_back(step * i);
  return out;
}

TEST_F(RecordedRunsTest, KeepsOnlyAFasterFinishAndCutsAtTheLine) {
  EXPECT_FALSE(games::recorded_run("rivalghost5"));
  // 50 steps of 10 m end at 500 m, short of the 5000 m line, so there is no finish to time.
  EXPECT_FALSE(games::keep_run_if_faster("rivalghost5", run(10, 50), 0.5f, 5000)) << "never finished";
  // The run goes on to 140 * 40 = 5600 m, and what lies past the line must be cut off before it is
  // stored.
  ASSERT_TRUE(games::keep_run_if_faster("rivalghost5", run(40, 140), 0.5f, 5000));
  auto kept = games::recorded_run("rivalghost5");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->samples.size(), 125u);  // 40 m a step: the line at the 125th
  EXPECT_EQ(kept->samples.back(), 5000);
  EXPECT_FLOAT_EQ(kept->period, 0.5f);
  // At 35 m a step the line is crossed at sample 143 (142 * 35 = 4970), later than the kept 125.
  EXPECT_FALSE(games::keep_run_if_faster("rivalghost5", run(35, 160), 0.5f, 5000)) << "slower";
  // This run also crosses at sample 125; a tie keeps the old run, and its shorter tail after the
  // line counts for nothing.
  EXPECT_FALSE(games::keep_run_if_faster("rivalghost5", run(40, 130), 0.5f, 5000)) << "as fast";
  // 5000 / 50 puts the finish at sample 100, so this run replaces the kept one.
  EXPECT_TRUE(games::keep_run_if_faster("rivalghost5", run(50, 120), 0.5f, 5000));
  EXPECT_EQ(games::recorded_run("rivalghost5")->samples.size(), 100u);
  EXPECT_FALSE(games::recorded_run("rivalghost10")) << "each stake has its own";
}

TEST_F(RecordedRunsTest, LivesBesideTheProfileAndRefusesADamagedRow) {
  const fs::path dir = fs::temp_directory_path() / ("nl_runs_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string profile = (dir / "profile.sqlite").string();
  Prefs::set_store(std::make_unique<SqlitePrefsStore>(profile));
  ASSERT_TRUE(games::keep_run_if_faster("rivalghost2", run(100, 60), 0.5f, 5000));
  // Closing here makes the read below come from the file and not from an open handle. 60 samples
  // of 100 m were offered and 50 reach the line.
  games::close_recorded_runs();
  const std::string beside = games::leaderboard_path_for(profile);
  ASSERT_TRUE(fs::exists(beside));
  EXPECT_EQ(games::recorded_run("rivalghost2")->samples.size(), 50u);

  // Someone edits the file: a sample far beyond any road, then a blob of odd length.
  for (const char* blob : {"X'00000000FFFFFF7F'", "X'010203'"}) {
    // The reader lets go of the file before it is edited from outside, and has to open it again to
    // answer the check at the end of the round.
    games::close_recorded_runs();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(beside.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("UPDATE recorded_runs SET samples = ") + blob + " WHERE board = 'rivalghost2'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(games::recorded_run("rivalghost2")) << blob;
  }
  // Both the run database and the profile store are released before their folder is removed.
  games::close_recorded_runs();
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  fs::remove_all(dir);
}

}  // namespace
