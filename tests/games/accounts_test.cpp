// Local accounts: the chooser names a new account once, a remembered one signs in silently,
// display names are cleaned, and the profiles of one folder share one board where each
// account keeps its own best under its own name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/games/games.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/sqlite_store.h"

namespace fs = std::filesystem;
using namespace nl;

namespace {

// Each test gets a folder of its own, named after the process and the test, and starts on an empty
// memory profile with a fresh backend. Tests that need files on disk call launch.
class AccountsTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nl_accounts_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run with the same process id may have left files here, and an old board would
    // change the ranks.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    games::reset();
  }
  // The backend and the SQLite store are let go before the folder under them is deleted.
  void TearDown() override {
    games::reset();
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    fs::remove_all(dir);
  }
  // A new launch on the profile at `name` in the test's folder.
  void launch(const std::string& name) {
    // The memory store in between matters: the new SQLite store is constructed before set_store
    // can replace the old one, so without this step two stores would be open on the same file when
    // a test relaunches the same profile. The backend is reset first, so nothing of the earlier
    // sign-in carries over except what is on disk.
    games::reset();
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    Prefs::set_store(std::make_unique<SqlitePrefsStore>((dir / name).string()));
  }
};

// A chooser that keeps the question until the test answers it, as the menu's prompt does.
struct HeldChooser {
  int asked = 0;
  std::string suggested;
  std::function<void(std::optional<std::string>)> answer;
  void install() {
    // The callback captures this object's address, so a chooser must stay where it is for as long
    // as a sign-in can ask it.
    games::set_account_chooser([this](const std::string& s, std::function<void(std::optional<std::string>)> a) {
      ++asked;
      suggested = s;
      answer = std::move(a);
    });
  }
};

TEST_F(AccountsTest, ANewAccountIsNamedOnceThenSignsInSilently) {
  launch("profile.sqlite");
  HeldChooser chooser;
  chooser.install();
  EXPECT_FALSE(games::last_signed_in_account());
  // -1 stands for "not called yet", which tells a missing callback apart from a failed sign-in (0)
  // and a successful one (1).
  int silent = -1;
  // With no remembered account a silent sign-in fails at once and must not bring up the question.
  games::sign_in(false, [&](bool ok) { silent = ok; });
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(chooser.asked, 0);

  int interactive = -1;
  games::sign_in(true, [&](bool ok) { interactive = ok; });
  ASSERT_EQ(chooser.asked, 1);
  EXPECT_EQ(interactive, -1) << "the sign-in waits for the player";
  EXPECT_FALSE(games::is_signed_in());
  EXPECT_FALSE(chooser.suggested.empty());
  // The ends are trimmed and the inner run of three spaces becomes one, giving "Night Rider".
  chooser.answer(std::string("  Night   Rider "));
  EXPECT_EQ(interactive, 1);
  EXPECT_TRUE(games::is_signed_in());
  EXPECT_EQ(games::display_name(), "Night Rider");
  EXPECT_EQ(games::account_name(), games::local_account_name());
  // A second answer to the same question changes nothing.
  chooser.answer(std::string("Other"));
  EXPECT_EQ(games::display_name(), "Night Rider");

  // The next launch remembers the account: the silent sign-in does it, nobody is asked.
  launch("profile.sqlite");
  // Assigning in place clears the count and the old answer while the address the callback captured
  // stays valid.
  chooser = HeldChooser{};
  chooser.install();
  EXPECT_EQ(games::last_signed_in_account(), games::local_account_name());
  silent = -1;
  games::sign_in(false, [&](bool ok) { silent = ok; });
  EXPECT_EQ(silent, 1);
  EXPECT_EQ(chooser.asked, 0);
  EXPECT_EQ(games::display_name(), "Night Rider");
}

TEST_F(AccountsTest, DecliningOrAnUnusableNameIsAFailedSignIn) {
  launch("profile.sqlite");
  HeldChooser chooser;
  chooser.install();
  // The three answers are a dismissed prompt, a name that is blank once trimmed, and one with a
  // line break. Each must leave no account behind, or the next round could sign in without asking
  // and its answer would go to an old question.
  for (std::optional<std::string> answer :
       {std::optional<std::string>{}, std::optional<std::string>("   "), std::optional<std::string>("bad\nname")}) {
    int result = -1;
    games::sign_in(true, [&](bool ok) { result = ok; });
    chooser.answer(answer);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(games::is_signed_in());
    EXPECT_FALSE(games::last_signed_in_account());
  }
}

TEST_F(AccountsTest, AnAnswerAfterTheBackendIsGoneIsDropped) {
  HeldChooser chooser;
  chooser.install();
  games::sign_in(true, [](bool) { FAIL() << "a gone backend answered"; });
  ASSERT_TRUE(chooser.answer);
  // The test keeps its own copy of the callback, so it can still be called after the reset has
  // dropped the backend it belongs to. The sign-in's own callback fails the test if it ever runs.
  auto answer = chooser.answer;
  games::reset();
  answer(std::string("Late"));
  EXPECT_FALSE(games::is_signed_in());
}

TEST_F(AccountsTest, DisplayNamesAreCleaned) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  // A tab counts as a space, while other control characters and broken UTF-8, a sequence cut short
  // included, refuse the whole name. Names are cut to 20 characters, not bytes: the Cyrillic one
  // has 7 + 1 + 13 = 21 and loses only its last letter. Quotes and SQL text are ordinary
  // characters and are only cut to length.
  const Case cases[] = {
      {"Ayşe", "Ayşe"},
      {"  two   words  ", "two words"},
      {"tab\there", "tab here"},
      {"", std::nullopt},
      {"    ", std::nullopt},
      {"line\nbreak", std::nullopt},
      {"bell\x07", std::nullopt},
      {"\xff\xfe", std::nullopt},
      {"cut\xc3", std::nullopt},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
      {"Дмитрий Александрович", "Дмитрий Александрови"},
      {"x'); DROP TABLE accounts; --", "x'); DROP TABLE acco"},
  };
  for (const Case& c : cases) EXPECT_EQ(games::clean_display_name(c.in), c.out) << c.in;
}

TEST_F(AccountsTest, RenamingNeedsASignedInAccountAndAUsableName) {
  launch("profile.sqlite");
  EXPECT_FALSE(games::set_display_name("Early"));
  // No chooser is installed in this test, so the default sign-in completes without a question.
  games::sign_in();
  EXPECT_TRUE(games::set_display_name(" Speedy "));
  EXPECT_EQ(games::display_name(), "Speedy");
  // A refused name must leave the earlier one standing, not clear it.
  EXPECT_FALSE(games::set_display_name("\t\n"));
  EXPECT_EQ(games::display_name(), "Speedy");
}

// The account count moves with every change a name read-out must follow (a chooser that
// answers later included), and stays put for reads and refused changes.
TEST_F(AccountsTest, TheAccountCountMovesOnlyWithChanges) {
  launch("profile.sqlite");
  HeldChooser chooser;
  chooser.install();
  std::uint64_t seen = games::account_version();
  // Each call compares with the count at the previous call and then moves the mark, so every check
  // covers only the steps since the last one. Only a difference matters, not its size.
  auto moved = [&] {
    const std::uint64_t now = games::account_version();
    const bool m = now != seen;
    seen = now;
    return m;
  };
  games::sign_in(true);
  EXPECT_FALSE(moved()) << "nothing answered yet";
  chooser.answer(std::string("Ayse"));
  EXPECT_TRUE(moved()) << "the chooser's late answer signed in";
  (void)games::display_name();
  (void)games::account_name();
  (void)games::is_signed_in();
  EXPECT_FALSE(moved()) << "reads";
  EXPECT_FALSE(games::set_display_name("\t"));
  EXPECT_FALSE(moved()) << "a refused name";
  EXPECT_TRUE(games::set_display_name("Ayse Y"));
  EXPECT_TRUE(moved()) << "a rename";
  games::sign_out();
  EXPECT_TRUE(moved()) << "a sign-out";
  games::reset();
  EXPECT_TRUE(moved()) << "a new backend";
}

TEST_F(AccountsTest, ProfilesOfOneFolderShareABoardAndEachKeepsItsBest) {
  // Two players, a profile each, in one folder.
  launch("profile.sqlite");
  games::sign_in();
  // The account is renamed here so that the board can be checked for the chosen name, while the
  // second profile keeps its default one.
  games::set_display_name("Ayse");
  games::submit_score("topspeed", 240);
  const std::string first = games::account_name();

  launch("racer2.sqlite");
  games::sign_in();
  EXPECT_NE(games::account_name(), first);
  // The account follows from the profile's path, so two profiles in one folder are two players.
  EXPECT_EQ(games::account_name(), games::account_for_profile((dir / "racer2.sqlite").string()));
  EXPECT_EQ(games::display_name(), "racer2") << "a named profile offers its own name";
  games::submit_score("topspeed", 290);
  games::submit_score("topspeed", 200);  // slower: the best stays
  EXPECT_EQ(games::my_rank("topspeed"), 1);

  launch("profile.sqlite");
  games::sign_in();
  // The 290 from the other profile now stands above this account's 240, although that profile is
  // no longer open.
  EXPECT_EQ(games::my_rank("topspeed"), 2);
  const auto top = games::top_scores("topspeed");
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].display_name, "racer2");
  EXPECT_EQ(top[0].score, 290);
  EXPECT_EQ(top[1].display_name, "Ayse");
  EXPECT_EQ(top[1].score, 240);
  // The board takes one file name for the whole folder, whichever profile is open; that is what
  // lets the two accounts meet.
  EXPECT_TRUE(fs::exists(dir / "profile.games.sqlite"));
  EXPECT_FALSE(fs::exists(dir / "racer2.games.sqlite"));
  // Ranks start at 1, and 0 means the account has no score on that board.
  EXPECT_EQ(games::my_rank("other"), 0);
}

}  // namespace
