// The game binary as a shell sees it: exit statuses, help, version, scenario verdicts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/run_command.h"

namespace {

using Result = nl::test::CommandResult;

// stdout and stderr together
Result run(const std::string& args) { return nl::test::run_command(std::string(NL_BINARY) + " " + args + " 2>&1"); }

class Binary : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(NL_BINARY)) GTEST_SKIP() << "the game binary is not built: " << NL_BINARY;
    // The runs keep their logs and profiles away from the player's.
    // ctest runs each test as its own process, side by side: every one gets its own folder.
    home_ = ::testing::TempDir() + "/nl-binary-" + std::to_string(getpid());
    const std::string& home = home_;
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  }
  void TearDown() override {
    if (!home_.empty()) std::filesystem::remove_all(home_);
  }
  std::string scenario(const std::string& text) {
    std::filesystem::create_directories(home_);
    const std::string path = home_ + "/binary_test.scn";
    std::ofstream(path) << text;
    return path;
  }
  std::string home_;
};

TEST_F(Binary, HelpAndVersionExitZero) {
  auto r = run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Usage: nitrolane"), std::string::npos);
  r = run("-v");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("nitrolane ", 0), 0u) << r.out;
}

TEST_F(Binary, ABadCommandLineExitsTwoWithOneClearLine) {
  for (const char* args : {"--no-such-option", "--fps 0", "--size big", "stray"}) {
    auto r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("Try 'nitrolane --help'"), std::string::npos) << r.out;
  }
  // The game's own options are checked as early, before any window opens.
  auto r = run("--car 40");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("invalid value for --car: '40'"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("renderer"), std::string::npos) << r.out;
  r = run("--headless --memory-profile --scene 77");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("there is no scene 77"), std::string::npos) << r.out;
}

TEST_F(Binary, ScenarioVerdictIsTheExitStatus) {
  auto r = run("--headless --memory-profile --seed 1 --script " +
               scenario("start 90\nframes 2\nexpect ScenarioProbe.started == true\n"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("1 passed, 0 failed"), std::string::npos) << r.out;
  r = run("--headless --memory-profile --script " + scenario("start 90\nexpect ScenarioProbe.started == true\n"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find(":2: expect ScenarioProbe.started == true: failed: actual false"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 passed, 1 failed"), std::string::npos) << r.out;
  r = run("--headless --memory-profile --script " + scenario("start 90\nfly away\n"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("unknown command 'fly'"), std::string::npos) << r.out;
}

TEST_F(Binary, AnInterruptEndsTheRunCleanly) {
  const std::string profile = home_ + "/interrupt.sqlite";
  std::filesystem::create_directories(home_);
  // Not run through a shell's "timeout": it is the game that must take SIGINT as "stop".
  Result r;
  const std::string cmd = "timeout --preserve-status -s INT 1 " + std::string(NL_BINARY) +
                          " --headless --test-scenes --scene 90 --profile " + profile + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int st = pclose(p);
  ASSERT_TRUE(WIFEXITED(st)) << r.out;
  EXPECT_EQ(WEXITSTATUS(st), 0) << r.out;
  EXPECT_NE(r.out.find("bye"), std::string::npos) << r.out;
  // The profile was closed properly: its log was folded in and removed.
  EXPECT_TRUE(std::filesystem::exists(profile));
  EXPECT_FALSE(std::filesystem::exists(profile + "-wal"));
}

TEST_F(Binary, HeadlessRunStopsAfterTheGivenFrames) {
  auto r = run("--headless --memory-profile --scene 90 --test-scenes --frames 30 --log-level warn");
  EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace

namespace {

TEST_F(Binary, AProfileFileOutlivesTheRunAndAMemoryProfileLeavesNothing) {
  const std::string dir = home_ + "/profile";
  std::filesystem::remove_all(dir);
  const std::string profile = dir + "/p.sqlite";
  auto r = run("--headless --profile " + profile + " --script " + scenario("pref set money int 1234\n"));
  EXPECT_EQ(r.status, 0) << r.out;
  r = run("--headless --profile " + profile + " --script " + scenario("expect pref:money == 1234\n"));
  EXPECT_EQ(r.status, 0) << r.out;
  // The default profile is in XDG_DATA_HOME (here a scratch folder): a memory run never makes it.
  const std::string data = std::getenv("XDG_DATA_HOME");
  std::filesystem::remove_all(data);
  r = run("--headless --memory-profile --script " + scenario("pref set money int 1\n"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(std::filesystem::exists(data + "/nitrolane/profile.sqlite"));
  // Nor does a scenario without --profile: its "profile clear" must not wipe a player's progress.
  r = run("--headless --script " + scenario("profile clear\npref set money int 9\n"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(std::filesystem::exists(data + "/nitrolane/profile.sqlite"));
  // A plain headless run uses the default profile.
  r = run("--headless --test-scenes --scene 90 --frames 2");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(data + "/nitrolane/profile.sqlite"));
  std::filesystem::remove_all(dir);
}

}  // namespace
