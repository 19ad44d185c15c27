// Replays every input kept under tests/fuzz_regressions/<target>/ (crashes the fuzzers once
// found, and hand-made nasty cases) through the same entry points the fuzzers use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../fuzz/targets.h"

namespace {

using Entry = void (*)(const std::uint8_t*, std::size_t);

// The name serves twice: as the folder under tests/fuzz_regressions and as the test's suffix. It
// must therefore be unique and hold only letters, digits and underscores, as gtest requires.
struct Target {
  const char* name;
  Entry entry;
};

const Target kTargets[] = {
    {"profile_readers", nl::fuzz::profile_readers},
    {"scenario_parser", nl::fuzz::scenario_parser},
    {"po_reader", nl::fuzz::po_reader},
    {"level_tables", nl::fuzz::level_tables},
    {"rival_messages", nl::fuzz::rival_messages},
    {"replay_reader", nl::fuzz::replay_reader},
    {"command_line", nl::fuzz::command_line},
    {"scenario_file", nl::fuzz::scenario_file},
};

class FuzzRegressions : public ::testing::TestWithParam<Target> {};

// No result is checked: an input passes when the entry point returns without crashing or tripping
// a check.
TEST_P(FuzzRegressions, EveryKeptInputRunsCleanly) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(NL_SOURCE_DIR) / "tests/fuzz_regressions" / GetParam().name;
  int replayed = 0;
  // A target with no folder yet is not a failure; it still gets the empty input below.
  if (fs::exists(dir)) {
    for (const auto& file : fs::directory_iterator(dir)) {
      if (!file.is_regular_file()) continue;
      std::ifstream in(file.path(), std::ios::binary);
      // The extra parentheses round the first iterator stop the line from being parsed as a
      // function declaration.
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(file.path().string());
      GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  // The empty input is always worth a try.
  GetParam().entry(nullptr, 0);
  // The count goes into the test report and leaves out the empty input, so 0 means no kept file
  // was found.
  RecordProperty("replayed", replayed);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
