// Small helpers shared by the whole-game quality suites.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_command.h"

namespace nl::quality {

// A private folder per test (ctest runs tests side by side), removed afterwards.
class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = ::testing::TempDir() + "/nl-quality-" + std::to_string(getpid()) + "-" + info->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

using RunResult = test::CommandResult;

// Runs the game binary through the shell; with_stderr folds stderr into out.
inline RunResult run_binary(const std::string& args, bool with_stderr = true) {
  return test::run_command(std::string(NL_BINARY) + " " + args + (with_stderr ? " 2>&1" : " 2>/dev/null"));
}

}  // namespace nl::quality
