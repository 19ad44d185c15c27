// The menu's social service in the real menu scene, run headless: the sign-in of the first
// visit through the driver-name prompt (typed on the keyboard), the badge and picture, the
// rename the settings use, and the share toast for a pictures folder that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "garage/UIManagerMenu.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/games/games.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_store.h"
#include "build_settings.h"
#include "platform/prefs/prefs.h"
#include "platform/render/screenshot.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"
#include "services/driver_name_prompt.h"
#include "services/share_toast.h"
#include "services/social.h"

namespace fs = std::filesystem;

namespace nl::game {
namespace {

namespace k = profile::keys;

// One environment variable set for the test, put back after it.
struct EnvVar {
  std::string name, old;
  bool had;
  EnvVar(const char* n, const std::string& value) : name(n) {
    const char* v = std::getenv(n);
    had = v != nullptr;
    old = v ? v : "";
    setenv(n, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

class MenuSocial : public ::testing::Test {
 protected:
  fs::path dir;
  std::unique_ptr<EnvVar> home;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nl_social_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    home = std::make_unique<EnvVar>("HOME", (dir / "home").string());
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    games::reset();
    UIManagerMenu::reset_statics();
    engine_ = make_headless_engine([](SceneManager& s) { register_all_scenes(s); });
  }
  void TearDown() override {
    engine_.reset();
    games::reset();
    home.reset();
    fs::remove_all(dir);
  }
  // A menu visit; `first_of_launch` is the boot's "starttobeginmi" = 1.
  UIManagerMenu& visit(bool first_of_launch) {
    profile::set(k::starttobeginmi, first_of_launch ? 1 : 2);
    EXPECT_TRUE(engine_->scenes().load_scene_now(2));
    run_frames(*engine_, 3);
    EXPECT_NE(UIManagerMenu::Instance, nullptr);
    return *UIManagerMenu::Instance;
  }
  void pass_intro(UIManagerMenu& m) {
    m.pass_intro();
    run_frames(*engine_, 2);
  }
  static bool active(GameObject* o) { return o && o->active_in_hierarchy(); }
  static std::string text(Text* t) { return t ? t->text() : std::string("<none>"); }
  std::unique_ptr<Engine> engine_;
};

TEST_F(MenuSocial, TheFirstVisitAsksForANameTypedOnTheKeyboard) {
  UIManagerMenu& m = visit(true);
  ASSERT_NE(m.drivernameprompt, nullptr);
  DriverNamePrompt& p = *m.drivernameprompt;
  EXPECT_TRUE(p.asking);
  EXPECT_FALSE(games::is_signed_in());
  EXPECT_FALSE(p.shown) << "the question waits for the main screen";
  pass_intro(m);
  ASSERT_TRUE(p.shown);
  p.drivernameyaz("");
  Input::inject_text("Çağ");
  run_frames(*engine_, 1);
  Input::inject_text("la\x01r");  // a control character is not typed
  run_frames(*engine_, 1);
  EXPECT_EQ(p.value, "Çağlar");
  Input::inject_key(Key::backspace, true);
  run_frames(*engine_, 1);
  Input::inject_key(Key::backspace, false);
  run_frames(*engine_, 1);
  EXPECT_EQ(p.value, "Çağla");
  EXPECT_EQ(text(p.field), "Çağla|");
  // The garage hides the question; the main screen brings it back.
  m.garagebutton();
  run_frames(*engine_, 1);
  EXPECT_FALSE(p.shown);
  m.backbutton();
  run_frames(*engine_, 1);
  EXPECT_TRUE(p.shown);
  Input::inject_key(Key::enter, true);
  run_frames(*engine_, 1);
  Input::inject_key(Key::enter, false);
  run_frames(*engine_, 1);
  EXPECT_FALSE(p.asking);
  EXPECT_TRUE(games::is_signed_in());
  EXPECT_EQ(games::display_name(), "Çağla");
  EXPECT_TRUE(m.googleplaybaglimi);
  EXPECT_TRUE(active(m.iconplaygamesobject));
  EXPECT_EQ(text(m.nameplaygames), "Çağla");
  EXPECT_EQ(text(m.avatarinitials), "ÇA");

  // Garage and back: the badge returns because the sign-in set googleplaybaglimi.
  m.garagebutton();
  EXPECT_FALSE(active(m.iconplaygamesobject));
  m.backbutton();
  EXPECT_TRUE(active(m.iconplaygamesobject));

  // After a run: no sign-in again, the badge shows the account still signed in.
  UIManagerMenu& again = visit(false);
  EXPECT_FALSE(again.drivernameprompt->asking);
  EXPECT_TRUE(active(again.iconplaygamesobject));
  EXPECT_EQ(text(again.nameplaygames), "Çağla");

  // The next launch remembers the account: signed in with no question.
  games::sign_out();
  UIManagerMenu& next = visit(true);
  EXPECT_FALSE(next.drivernameprompt->asking);
  EXPECT_TRUE(games::is_signed_in());
  EXPECT_EQ(text(next.nameplaygames), "Çağla");
}

TEST_F(MenuSocial, DecliningLeavesThePlayerSignedOutUntilTheyNameTheDriver) {
  UIManagerMenu& m = visit(true);
  pass_intro(m);
  m.drivernameprompt->drivernamekapat();
  EXPECT_FALSE(games::is_signed_in());
  EXPECT_FALSE(m.drivernameprompt->shown);
  EXPECT_FALSE(active(m.iconplaygamesobject));
  EXPECT_FALSE(m.googleplaybaglimi);
  // A return from a run asks nothing.
  UIManagerMenu& later = visit(false);
  EXPECT_FALSE(later.drivernameprompt->asking);
  // A record set while signed out is kept in the profile only...
  profile::set(k::topspeed, 287);
  EXPECT_TRUE(games::top_scores(build::leaderboard_id).empty());
  // The settings' rename signs the driver in under that name.
  EXPECT_FALSE(later.set_driver_name(" \t "));
  EXPECT_FALSE(games::is_signed_in());
  EXPECT_TRUE(later.set_driver_name("Road Runner"));
  EXPECT_TRUE(games::is_signed_in());
  EXPECT_EQ(games::display_name(), "Road Runner");
  EXPECT_EQ(text(later.nameplaygames), "Road Runner");
  EXPECT_TRUE(active(later.iconplaygamesobject));
  // ...and reaches the board with the sign-in.
  const auto board = games::top_scores(build::leaderboard_id);
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].score, 287);
  // And renames from then on.
  EXPECT_TRUE(later.set_driver_name("Roadie"));
  EXPECT_EQ(text(later.nameplaygames), "Roadie");
  EXPECT_EQ(text(later.avatarinitials), "RO");
}

TEST_F(MenuSocial, ThePromptOpenedFromTheSettingsRenames) {
  games::set_account_chooser({});
  games::sign_in();  // remembered from an earlier launch
  UIManagerMenu& m = visit(true);
  DriverNamePrompt& p = *m.drivernameprompt;
  EXPECT_FALSE(p.asking);
  m.drivernameac();
  run_frames(*engine_, 1);
  EXPECT_TRUE(p.shown);
  EXPECT_EQ(p.value, games::display_name());
  p.drivernameyaz("New Name");
  p.drivernameokey();
  EXPECT_FALSE(p.shown);
  EXPECT_EQ(games::display_name(), "New Name");
  EXPECT_EQ(text(m.nameplaygames), "New Name");
}

TEST_F(MenuSocial, ThePictureIsTheAccountPictureOrTheInitials) {
  games::set_account_chooser({});
  games::sign_in();
  {
    UIManagerMenu& m = visit(true);
    EXPECT_FALSE(active(m.m_userAvatar ? &m.m_userAvatar->game_object() : nullptr));
    EXPECT_FALSE(text(m.avatarinitials).empty());
  }
  FrameImage face;
  face.width = face.height = 8;
  face.rgba.assign(8 * 8 * 4, 180);
  ASSERT_TRUE(Screenshot::write_png(dir / "home" / ".face", face));
  UIManagerMenu& m = visit(true);
  ASSERT_NE(m.m_userAvatar, nullptr);
  EXPECT_TRUE(m.m_userAvatar->game_object().active_self());
  EXPECT_NE(m.m_userAvatar->texture, 0u);
  // A picture that fails to load clears the one shown.
  std::ofstream(dir / "home" / ".face", std::ios::trunc) << "not a picture";
  m.PrintSignedPlayerInfo();
  EXPECT_EQ(m.m_userAvatar->texture, 0u);
  EXPECT_FALSE(m.m_userAvatar->game_object().active_self());
}

TEST_F(MenuSocial, SharingSaysWhereThePictureWentOrThatItCouldNot) {
  EnvVar apps("XDG_DATA_HOME", (dir / "data").string());
  EnvVar sys("XDG_DATA_DIRS", (dir / "sys").string());
  {
    EnvVar pictures("XDG_PICTURES_DIR", (dir / "Pictures").string());
    UIManagerMenu& m = visit(false);
    ASSERT_NE(m.sharetoast, nullptr);
    m.sharebuttonfacebook();  // no Facebook app here
    run_frames(*engine_, 2);
    EXPECT_FALSE(m.sharetoast->showing);
    EXPECT_FALSE(fs::exists(dir / "Pictures"));
    m.sharebutton2();
    run_frames(*engine_, 2);
    ASSERT_TRUE(m.sharetoast->showing);
    EXPECT_NE(m.sharetoast->shown.find(fs::path(m.lastsharefile).filename().string()), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(m.lastsharefile));
    EXPECT_EQ(fs::path(m.lastsharefile).parent_path(), dir / "Pictures" / "nitrolane");
    // With the app installed, the Facebook button shares too.
    fs::create_directories(dir / "data" / "applications");
    std::ofstream(dir / "data" / "applications" / "com.facebook.katana.desktop") << "[Desktop Entry]\nName=F\n";
    m.lastsharefile.clear();
    m.sharebuttonfacebook();
    run_frames(*engine_, 2);
    EXPECT_FALSE(m.lastsharefile.empty());
  }
  std::ofstream(dir / "blocked") << "a file where the folder should be";
  EnvVar pictures("XDG_PICTURES_DIR", (dir / "blocked").string());
  UIManagerMenu& m = visit(false);
  m.sharebuttonwhatsapp();
  run_frames(*engine_, 2);
  ASSERT_TRUE(m.sharetoast->showing);
  EXPECT_NE(m.sharetoast->shown.find("read-only"), std::string::npos) << m.sharetoast->shown;
  EXPECT_EQ(m.lastsharefile, "");
}

TEST(NameInitials, TwoLettersFromTheName) {
  struct Case {
    const char* name;
    const char* initials;
  };
  const Case cases[] = {{"Night Rider", "NR"},     {"ayse", "AY"}, {"a", "A"}, {"", ""}, {"  spaced   out  ", "SO"},
                        {"Ömer Şahin Kaya", "ÖŞ"}, {"Дима", "Ди"}};
  for (const Case& c : cases) EXPECT_EQ(name_initials(c.name), c.initials) << c.name;
}

}  // namespace
}  // namespace nl::game
