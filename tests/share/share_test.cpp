// Desktop sharing: installed apps come from the XDG application entries, and a shared
// screenshot lands as a PNG in the pictures folder (made when missing) or reports a folder
// that cannot be written, with the share text kept for the clipboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/share/apps.h"
#include "platform/share/picture.h"
#include "platform/share/screenshot_share.h"

namespace fs = std::filesystem;
using namespace nl;

namespace {

// Gives each test a folder of its own, named by process id and test name, and puts the XDG
// variables back as they were. The data variables point at home and sys inside that folder, so the
// application entries of the machine running the tests play no part. XDG_PICTURES_DIR is saved but
// not redirected, so a test that shares a screenshot has to set it first.
class ShareEnv : public ::testing::Test {
 protected:
  fs::path dir;
  std::string saved_data_home, saved_data_dirs, saved_pictures;
  // The flags tell an unset variable from one set to an empty string, since both are kept as "".
  bool had_data_home = false, had_data_dirs = false, had_pictures = false;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nl_share_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // All three values are read before the first setenv below; saving later would keep the test's
    // own paths and put those back.
    keep("XDG_DATA_HOME", saved_data_home, had_data_home);
    keep("XDG_DATA_DIRS", saved_data_dirs, had_data_dirs);
    keep("XDG_PICTURES_DIR", saved_pictures, had_pictures);
    setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir / "sys").string().c_str(), 1);
  }
  void TearDown() override {
    put_back("XDG_DATA_HOME", saved_data_home, had_data_home);
    put_back("XDG_DATA_DIRS", saved_data_dirs, had_data_dirs);
    put_back("XDG_PICTURES_DIR", saved_pictures, had_pictures);
    std::error_code ec;
    // A test may have taken rights away, so the owner's are added again before the removal. The
    // error code overloads keep a failed clean-up from throwing out of TearDown.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  static void keep(const char* name, std::string& value, bool& had) {
    // The value is copied into a string because a later setenv may invalidate the pointer that
    // getenv returned.
    const char* v = std::getenv(name);
    had = v != nullptr;
    value = v ? v : "";
  }
  static void put_back(const char* name, const std::string& value, bool had) {
    if (had)
      setenv(name, value.c_str(), 1);
    else
      unsetenv(name);
  }
  void entry(const fs::path& rel, const std::string& body = "[Desktop Entry]\nType=Application\nName=X\n") {
    // The parent folders are made first, since ofstream creates none and would quietly write
    // nothing, for instance for the org sub-folder below.
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << body;
  }
  // Stands in for the renderer finishing a frame.
  static void finish_frame() {
    // A 4 by 2 RGBA image, 32 bytes, is enough to be written as a PNG. A waiting share callback
    // runs inside deliver, so tests can check its outcome as soon as this returns.
    FrameImage img;
    img.width = 4;
    img.height = 2;
    img.rgba.assign(4 * 2 * 4, 200);
    Screenshot::deliver(img);
  }
};

TEST_F(ShareEnv, AnAppIsInstalledWhenItsDesktopEntryIsFound) {
  entry("home/applications/com.whatsapp.desktop");
  entry("sys/applications/org/example-Viewer.desktop");
  entry("sys/applications/com.hidden.app.desktop", "[Desktop Entry]\nName=H\nHidden=true\n");
  entry("home/applications/com.override.desktop", "[Desktop Entry]\nHidden=true\n");
  entry("sys/applications/com.override.desktop");
  struct Case {
    const char* id;
    bool installed;
    bool error;
  };
  // Not installed and not a valid id are separate answers. com.facebook.katana is well formed but
  // has no entry, so it gives no error; an empty id, a slash, a newline or a leading dot or dash
  // does.
  const Case cases[] = {
      {"com.whatsapp", true, false},
      {"org-example-Viewer", true, false},  // the sub-folder form of the id
      {"com.facebook.katana", false, false},
      {"com.hidden.app", false, false},
      {"com.override", false, false},  // the user's hidden copy wins over the system's
      {"", false, true},
      {"../sys/applications/com.whatsapp", false, true},
      {"com/whatsapp", false, true},
      {".hidden", false, true},
      {"-rf", false, true},
      {"com.whatsapp\n", false, true},
  };
  for (const Case& c : cases) {
    const auto q = share::query_app(c.id);
    EXPECT_EQ(q.installed, c.installed) << c.id;
    EXPECT_EQ(!q.error.empty(), c.error) << c.id;
  }
}

TEST_F(ShareEnv, TheDefaultFoldersAreUsedWhenTheEnvironmentSaysNothing) {
  // Only the system list is unset. XDG_DATA_HOME still points into the test folder, so the user's
  // folder comes first and the two standard system folders follow in order of precedence.
  unsetenv("XDG_DATA_DIRS");
  const auto dirs = share::application_dirs();
  ASSERT_EQ(dirs.size(), 3u);
  EXPECT_EQ(dirs[0], dir / "home" / "applications");
  EXPECT_EQ(dirs[1], fs::path("/usr/local/share/applications"));
  EXPECT_EQ(dirs[2], fs::path("/usr/share/applications"));
}

TEST_F(ShareEnv, AScreenshotIsSavedIntoAFolderMadeForIt) {
  setenv("XDG_PICTURES_DIR", (dir / "Pictures").c_str(), 1);
  ASSERT_FALSE(fs::exists(dir / "Pictures"));
  int calls = 0;
  share::ShareOutcome first, second;
  // The callback writes to locals by reference, so finish_frame must deliver the image before this
  // test returns.
  share::share_screenshot("Google Play & App Store", [&](const share::ShareOutcome& o) { ++calls, first = o; });
  EXPECT_EQ(calls, 0) << "the frame is not finished yet";
  finish_frame();
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(first.result, share::ShareResult::saved);
  EXPECT_EQ(first.file.parent_path(), dir / "Pictures" / "nitrolane");
  EXPECT_EQ(first.file.extension(), ".png");
  EXPECT_TRUE(fs::is_regular_file(first.file));
  EXPECT_FALSE(first.copied) << "no window, no system clipboard";
  // The text is kept even though copied is false, so a test can read it without a system
  // clipboard.
  EXPECT_EQ(share::last_clipboard_text(), "Google Play & App Store");
  // Two in the same second do not overwrite each other.
  share::share_screenshot("", [&](const share::ShareOutcome& o) { ++calls, second = o; });
  finish_frame();
  ASSERT_EQ(calls, 2);
  EXPECT_EQ(second.result, share::ShareResult::saved);
  // Both shares can fall within one second, so a name built from the time alone would not be
  // enough; the first file must also survive the second.
  EXPECT_NE(second.file, first.file);
  EXPECT_TRUE(fs::is_regular_file(first.file));
  EXPECT_TRUE(fs::is_regular_file(second.file));
}

TEST_F(ShareEnv, AFolderThatCannotBeWrittenIsReportedAsSuch) {
  // A file where the pictures folder should be: nothing can be made under it (this holds
  // for every user, root included, unlike permission bits).
  std::ofstream(dir / "Pictures") << "not a folder";
  setenv("XDG_PICTURES_DIR", (dir / "Pictures").c_str(), 1);
  share::ShareOutcome got;
  // Starts as a different result, so the check below passes only if the callback ran and changed
  // it.
  got.result = share::ShareResult::saved;
  share::share_screenshot("Download now", [&](const share::ShareOutcome& o) { got = o; });
  finish_frame();
  EXPECT_EQ(got.result, share::ShareResult::folder_readonly);
  EXPECT_EQ(share::last_clipboard_text(), "Download now");

  // Root ignores permission bits, so this half means something only for an ordinary user.
  if (::geteuid() != 0) {
    fs::create_directories(dir / "ro");
    // Read and execute without write: the folder can be entered and listed, but nothing can be
    // created in it.
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    setenv("XDG_PICTURES_DIR", (dir / "ro").c_str(), 1);
    share::share_screenshot("", [&](const share::ShareOutcome& o) { got = o; });
    finish_frame();
    EXPECT_EQ(got.result, share::ShareResult::folder_readonly);
  }
}

}  // namespace

namespace {

TEST_F(ShareEnv, APictureLoadsIntoATextureAndAnythingElseGivesNone) {
  FrameImage img;
  // The sides differ, so a loader that swapped width and height would fail the checks below.
  img.width = 3;
  img.height = 5;
  img.rgba.assign(3 * 5 * 4, 90);
  ASSERT_TRUE(Screenshot::write_png(dir / "face.png", img));
  const auto p = share::load_picture((dir / "face.png").string());
  ASSERT_NE(p.texture, 0u);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 5);
  EXPECT_EQ(Textures::width(p.texture), 3);
  Textures::destroy(p.texture);

  std::ofstream(dir / "junk.png") << "this is no picture";
  // Four kinds of bad path: a file that is PNG in name only, a missing file, a folder and an empty
  // path. Each has to come back as texture 0, the value for no texture.
  for (const fs::path& bad : {dir / "junk.png", dir / "missing.png", dir, fs::path()})
    EXPECT_EQ(share::load_picture(bad.string()).texture, 0u) << bad;
}

}  // namespace
