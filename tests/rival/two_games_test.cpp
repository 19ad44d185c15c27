// Two game processes on this machine race each other over the loopback address: they find
// each other in the lobby, race, and each shows its own outcome; one killed mid-race makes
// the other see its rival leave. Nothing here reaches beyond 127.0.0.1: the games run
// headless, where the rival link refuses every other address, and each process is bounded
// in time (killed at its deadline).
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Game {
  pid_t pid = -1;
  fs::path out, err;
  int status = -1;
  bool done = false;

  Game(const std::string& script, int port, int seed, const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() / ("nl_rival_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    out = dir / (tag + ".out");
    err = dir / (tag + ".err");
    const std::string scn = std::string(NL_SOURCE_DIR) + "/tests/rival/" + script;
    std::vector<std::string> args = {NL_BINARY, "--headless", "--memory-profile", "--seed", std::to_string(seed),
                                     "--rival-host", "127.0.0.1:" + std::to_string(port), "--script", scn};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid, NL_BINARY, &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Game() { kill_now(); }

  bool poll() {
    if (done || pid <= 0) return done;
    if (waitpid(pid, &status, WNOHANG) == pid) done = true;
    return done;
  }
  void kill_now() {
    if (pid > 0 && !poll()) {
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      done = true;
    }
  }
  bool passed() const { return done && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string report() const { return read(out) + read(err); }
};

// Waits for every game to end, at most `limit`; games still running then are killed.
void wait_all(std::vector<Game*> games, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    bool all = true;
    for (Game* g : games) all = g->poll() && all;
    if (all) return;
    std::this_thread::sleep_for(50ms);
  }
  for (Game* g : games) g->kill_now();
}

// The pair's port, from this test process's id: two test runs on one machine (or two tests of
// one run) never meet each other's games.
int pair_port() { return 20000 + static_cast<int>(::getpid() % 20000) * 2; }

TEST(TwoGames, FindEachOtherRaceAndBothSeeTheRightOutcome) {
  if (!fs::exists(NL_BINARY)) GTEST_SKIP() << "the game binary is not built";
  Game winner("race_winner.scn", pair_port(), 1, "winner");
  Game loser("race_loser.scn", pair_port(), 2, "loser");
  ASSERT_GT(winner.pid, 0);
  ASSERT_GT(loser.pid, 0);
  wait_all({&winner, &loser}, 150s);
  EXPECT_TRUE(winner.passed()) << winner.report();
  EXPECT_TRUE(loser.passed()) << loser.report();
}

TEST(TwoGames, OneKilledMidRaceTheOtherSeesItLeave) {
  if (!fs::exists(NL_BINARY)) GTEST_SKIP() << "the game binary is not built";
  Game stays("race_stays.scn", pair_port(), 3, "stays");
  Game killed("race_killed.scn", pair_port(), 4, "killed");
  ASSERT_GT(stays.pid, 0);
  ASSERT_GT(killed.pid, 0);
  // Kill it once it has the rival's first position: the race is on.
  const auto end = Clock::now() + 120s;
  bool racing = false;
  while (Clock::now() < end && !killed.poll() && !stays.poll()) {
    if (Game::read(killed.err).find("the opponent's first position") != std::string::npos) {
      racing = true;
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(racing) << killed.report() << stays.report();
  std::this_thread::sleep_for(700ms);
  killed.kill_now();
  wait_all({&stays}, 60s);
  EXPECT_TRUE(stays.passed()) << stays.report();
}

}  // namespace
