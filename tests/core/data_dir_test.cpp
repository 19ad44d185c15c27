// Where the data folder is found: the override, the installed layout beside the program,
// and the source tree only for a program inside the build tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/data_dir.h"

namespace nl {
namespace {
namespace fs = std::filesystem;

// Builds a throwaway tree under the temp folder holding an installed prefix, a source tree with
// its build folder and a bare bin/ with no data near it, so the real data folders play no part in
// the choice.
class DataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's tree, and
    // clearing the folder first drops leftovers of a run that ended before TearDown.
    root_ = fs::path(::testing::TempDir()) / ("nl-data-dir-" + std::to_string(getpid()));
    fs::remove_all(root_);
    for (const char* d : {"prefix/bin", "prefix/share/nitrolane", "src/assets", "src/build/bin", "bare/bin"})
      fs::create_directories(root_ / d);
    // This one is relative to the program's own folder, so prefix/bin leads to
    // prefix/share/nitrolane, while the two source paths below are absolute.
    layout_.data_from_bin = "../share/nitrolane";
    layout_.build_dir = (root_ / "src/build").string();
    layout_.source_data = (root_ / "src/assets").string();
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string at(const char* rel) const { return (root_ / rel).string(); }
  fs::path root_;
  DataDirLayout layout_;
};

TEST_F(DataDir, EachPlaceWinsInItsTurn) {
  struct Case {
    const char* what;
    std::string override_dir, executable, expected;
  };
  // "elsewhere" is never created, so the override has to be taken as given, without a check that
  // it exists.
  const Case cases[] = {
      {"installed: share/nitrolane beside bin/", "", at("prefix/bin/nitrolane"), at("prefix/share/nitrolane")},
      {"the override beats the installed layout", at("elsewhere"), at("prefix/bin/nitrolane"), at("elsewhere")},
      {"a build-tree program uses the source tree", "", at("src/build/bin/nitrolane"), at("src/assets")},
      {"a program in a build tree's subfolder too", "", at("src/build/bin/../bin/nitrolane"), at("src/assets")},
      {"a lone copy finds nothing", "", at("bare/bin/nitrolane"), ""},
      {"a folder merely named like the build tree is not it", "", at("src/build-copy/nitrolane"), ""},
      {"no executable path, no override: nothing", "", "", ""},
  };
  for (const Case& c : cases) {
    const DataDirChoice r = choose_data_dir(c.override_dir, c.executable, layout_);
    // The installed path may come back with its "bin/.." still in it, so both sides are normalised
    // as text, without touching the disk.
    EXPECT_EQ(fs::path(r.dir).lexically_normal(), fs::path(c.expected).lexically_normal()) << c.what;
    EXPECT_FALSE(r.tried.empty() && !c.executable.empty()) << c.what << ": the places looked at are listed";
  }
}

TEST_F(DataDir, TheInstalledLayoutBeatsTheSourceTreeEvenInsideTheBuildTree) {
  // An install into a prefix under the build folder must run on what was installed.
  fs::create_directories(root_ / "src/build/stage/bin");
  // With this folder made, both the installed layout and src/assets exist for the same program, so
  // only the order of the search decides.
  fs::create_directories(root_ / "src/build/stage/share/nitrolane");
  const DataDirChoice r = choose_data_dir("", at("src/build/stage/bin/nitrolane"), layout_);
  EXPECT_EQ(fs::path(r.dir).lexically_normal(), fs::path(at("src/build/stage/share/nitrolane")));
}

TEST_F(DataDir, AMissingSourceTreeIsListedButNotChosen) {
  fs::remove_all(root_ / "src/assets");
  const DataDirChoice r = choose_data_dir("", at("src/build/bin/nitrolane"), layout_);
  EXPECT_EQ(r.dir, "");
  // The installed place is tried first and the source tree second, which is why index 1 is the one
  // that names src/assets.
  ASSERT_EQ(r.tried.size(), 2u);
  EXPECT_NE(r.tried[1].find("src/assets"), std::string::npos);
}

TEST(DataDirProcess, TheTestProgramFindsTheSourceTreesAssets) {
  // This program runs from the build tree without an override.
  if (std::getenv("NITROLANE_DATA_DIR")) GTEST_SKIP() << "NITROLANE_DATA_DIR is set";
  EXPECT_EQ(fs::path(data_dir()), fs::path(NL_SOURCE_DIR) / "assets");
  EXPECT_EQ(fs::path(data_path("content/levels.json")), fs::path(NL_SOURCE_DIR) / "assets/content/levels.json");
  // Finding the right folder is not enough: a file must also be readable through it.
  EXPECT_FALSE(read_data_file("content/levels.json").empty());
}

}  // namespace
}  // namespace nl
