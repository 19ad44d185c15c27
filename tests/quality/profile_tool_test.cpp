// The profile inspector: the dump shows exactly what the game would read and never changes
// the file; the reset moves a profile (with its log) aside only when told to.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "platform/automation/profile_tool.h"
#include "platform/games/games.h"
#include "platform/prefs/sqlite_store.h"
#include "quality_util.h"

namespace fs = std::filesystem;
using nl::PrefEntry;
using nl::PrefKind;

namespace {

// Writes small profiles into the fixture's own directory, runs the dump or the reset on them, and
// checks the text printed, the return code and the files left behind. Most tests call the tools in
// process, with string streams in place of the console and the typed answer; the last one runs the
// built binary instead. Profiles are written through SqlitePrefsStore, and the store is normally
// closed by its scope before a tool runs, so that only the tool touches the file. Tests about the
// write-ahead log keep a store open on purpose.
class ProfileTool : public nl::quality::TempHome {};

// Reads in binary mode so that comparing two results compares the files byte for byte. A file that
// cannot be opened reads as an empty string.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Like the two helpers below, sets the kind together with the one value field that belongs to it;
// the other value fields keep their defaults.
PrefEntry entry_int(std::string k, int v) {
  PrefEntry e;
  e.key = std::move(k);
  e.kind = PrefKind::int_;
  e.i = v;
  return e;
}
PrefEntry entry_float(std::string k, float v) {
  PrefEntry e;
  e.key = std::move(k);
  e.kind = PrefKind::float_;
  e.f = v;
  return e;
}
PrefEntry entry_text(std::string k, std::string v) {
  PrefEntry e;
  e.key = std::move(k);
  e.kind = PrefKind::string_;
  e.s = std::move(v);
  return e;
}

TEST_F(ProfileTool, DumpPrintsEveryKeyWithItsKindAndExactValue) {
  const std::string path = dir() + "/profile.sqlite";
  // Values at the edges of each kind: both int limits (the lower one as a subtraction, because
  // 2147483648 does not fit an int literal), 0.1f, which binary cannot hold exactly, and the
  // largest finite float. The texts need JSON escaping, hold multi-byte UTF-8, or contain a zero
  // byte, which is why that one is built with an explicit length of 3.
  const std::vector<PrefEntry> written = {
      entry_int("money", 2147483647),
      entry_int("topspeed", -2147483647 - 1),
      entry_float("mSlider", 0.1f),
      entry_float("sSlider", 3.40282347e38f),
      entry_text("hangiarabalaracik", "110000000000000000"),
      entry_text("quote\"and\\slash", "line\nbreak\ttab \"q\""),
      entry_text("turkish", "\xc4\x9f\xc3\xbc\xc5\x9f"),  // ğüş
      entry_text("nul", std::string("a\0b", 3)),
  };
  {
    nl::SqlitePrefsStore store(path);
    for (const auto& e : written) store.set(e);
  }
  // Taken after the store has closed, so what closing writes to the file is not mistaken for a
  // change made by the dump.
  const std::string before = read_bytes(path);
  std::ostringstream out, err;
  ASSERT_EQ(nl::profile_dump(path, out, err), 0) << err.str();
  const auto j = nlohmann::json::parse(out.str());
  EXPECT_EQ(j["path"], path);
  // With the same number of keys, and each written key checked below, the dump can have neither
  // lost a key nor added one.
  ASSERT_EQ(j["keys"].size(), written.size());
  for (const auto& e : written) {
    SCOPED_TRACE(e.key);
    const auto& k = j["keys"][e.key];
    switch (e.kind) {
      case PrefKind::int_:
        EXPECT_EQ(k["kind"], "int");
        EXPECT_EQ(k["value"].get<long long>(), e.i);
        break;
      case PrefKind::float_:
        EXPECT_EQ(k["kind"], "float");
        // The JSON number is read as a double and narrowed. Six digits would not be enough here:
        // 3.40282e38 narrows to a different float than 3.40282347e38.
        EXPECT_EQ(static_cast<float>(k["value"].get<double>()), e.f);  // reads back bit for bit
        break;
      case PrefKind::string_:
        EXPECT_EQ(k["kind"], "string");
        // std::string compares by length as well, so a value cut at its zero byte, "a" instead of
        // three characters, fails here.
        EXPECT_EQ(k["value"].get<std::string>(), e.s);
        break;
    }
  }
  EXPECT_EQ(read_bytes(path), before) << "the dump changed the profile";
}

TEST_F(ProfileTool, DumpOfTextsThatAreNotUtf8AndOfFloatsThatAreNotNumbers) {
  const std::vector<PrefEntry> entries = {entry_text("bad", "a\xff\xc3"), entry_float("n", std::nanf("")),
                                          entry_float("i", -INFINITY)};
  const auto j = nlohmann::json::parse(nl::profile_json("p", entries));  // still valid JSON
  // 0xff never occurs in UTF-8 and 0xc3 opens a two-byte sequence that is cut off. The whole text
  // is then given as hex under "bytes", including the valid "a" as 61.
  EXPECT_EQ(j["keys"]["bad"]["bytes"], "61ffc3");
  // JSON has no number for NaN or the infinities, so these come out as strings.
  EXPECT_EQ(j["keys"]["n"]["value"], "nan");
  EXPECT_EQ(j["keys"]["i"]["value"], "-inf");
  EXPECT_EQ(nlohmann::json::parse(nl::profile_json("p", {}))["keys"].size(), 0u);
}

TEST_F(ProfileTool, DumpSeesWritesStillInTheWriteAheadLogOfARunningGame) {
  const std::string path = dir() + "/profile.sqlite";
  nl::SqlitePrefsStore live(path);  // the game, still running: nothing checkpointed
  live.set(entry_int("money", 1234));
  std::ostringstream out, err;
  ASSERT_EQ(nl::profile_dump(path, out, err), 0) << err.str();
  EXPECT_EQ(nlohmann::json::parse(out.str())["keys"]["money"]["value"], 1234);
  // The store has stayed open across the dump, so a further write and read show that the dump did
  // not disturb the log or the file under it.
  live.set(entry_int("money", 99));  // the game's file still works after the dump
  EXPECT_EQ(live.get("money")->i, 99);
  EXPECT_TRUE(live.persistent());
}

TEST_F(ProfileTool, DumpOfAMissingOrDamagedFileFailsAndLeavesItAlone) {
  std::ostringstream out, err;
  EXPECT_EQ(nl::profile_dump(dir() + "/none.sqlite", out, err), 1);
  EXPECT_NE(err.str().find("no profile"), std::string::npos);
  // SQLite by default creates a missing file when it opens one, so a failed dump must also be
  // checked for leaving an empty database behind.
  EXPECT_FALSE(fs::exists(dir() + "/none.sqlite"));

  const std::string path = dir() + "/garbage.sqlite";
  std::ofstream(path, std::ios::binary) << "this is not a database, just words and more words";
  const std::string before = read_bytes(path);
  // Clears the first failure's message, so the next search sees only what the second dump wrote.
  err.str("");
  EXPECT_EQ(nl::profile_dump(path, out, err), 1);
  EXPECT_NE(err.str().find("not a usable profile"), std::string::npos);
  EXPECT_EQ(read_bytes(path), before);
  // Opening a damaged file as a profile store moves it aside; the dump must not do that, so no
  // such name may turn up in the folder.
  for (const auto& f : fs::directory_iterator(dir()))
    EXPECT_EQ(f.path().filename().string().find(".bad-"), std::string::npos) << f.path();
}

TEST_F(ProfileTool, ResetMovesTheProfileAndItsLogAsideOnlyWhenAnsweredYes) {
  // A profile whose last write is still in its log, as a game killed mid-run leaves it.
  const std::string path = dir() + "/profile.sqlite";
  {
    fs::create_directories(dir() + "/live");
    nl::SqlitePrefsStore live(dir() + "/live/profile.sqlite");
    live.set(entry_int("money", 700));
    // The copies are made while the store is still open: SQLite normally folds the log into the
    // database and deletes it when the last connection closes.
    ASSERT_TRUE(fs::exists(dir() + "/live/profile.sqlite-wal"));
    fs::copy_file(dir() + "/live/profile.sqlite", path);
    fs::copy_file(dir() + "/live/profile.sqlite-wal", path + "-wal");
  }
  // Leaves only the profile and its log in the folder. "live" would otherwise sort ahead of the
  // moved files and be taken as moved[0] below.
  fs::remove_all(dir() + "/live");

  struct Case {
    const char* answer;
    int rc;
    bool moved;
  };
  // The refusals come first because they share one profile, which the final "y" moves away. The
  // empty answer is end of input and counts as no.
  for (const Case& c : {Case{"n\n", 1, false}, Case{"", 1, false}, Case{"maybe\n", 1, false}, Case{"y\n", 0, true}}) {
    SCOPED_TRACE(c.answer);
    std::istringstream in(c.answer);
    std::ostringstream out, err;
    EXPECT_EQ(nl::profile_reset(path, false, in, out, err), c.rc);
    EXPECT_NE(out.str().find("[y/N]"), std::string::npos);
    EXPECT_EQ(fs::exists(path), !c.moved);
    EXPECT_EQ(fs::exists(path + "-wal"), !c.moved);
  }
  std::vector<std::string> moved;
  for (const auto& f : fs::directory_iterator(dir())) moved.push_back(f.path().filename().string());
  // Directory order is unspecified. Sorted, the database comes before its log, whose name is the
  // same with "-wal" added.
  std::sort(moved.begin(), moved.end());
  ASSERT_GE(moved.size(), 1u);
  EXPECT_EQ(moved[0].rfind("profile.sqlite.reset-", 0), 0u) << moved[0];
  // The moved profile is whole: its log came with it.
  nl::SqlitePrefsStore back(dir() + "/" + moved[0]);
  // SQLite finds a log only under the database's own name plus "-wal", so the 700 still held there
  // reads back only if both files were renamed alike.
  EXPECT_EQ(back.get("money")->i, 700);
}

TEST_F(ProfileTool, ResetWithYesDoesNotAskAndTwoResetsInOneSecondKeepBoth) {
  const std::string path = dir() + "/profile.sqlite";
  for (int round = 0; round < 2; ++round) {
    { nl::SqlitePrefsStore(path).set(entry_int("round", round)); }
    // Had it asked, end of input would have counted as a refusal and returned 1.
    std::istringstream in;  // nothing to read: it must not ask
    std::ostringstream out, err;
    EXPECT_EQ(nl::profile_reset(path, true, in, out, err), 0) << err.str();
    EXPECT_EQ(out.str().find("[y/N]"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
  }
  int kept = 0;
  for (const auto& f : fs::directory_iterator(dir()))
    if (f.path().filename().string().find(".reset-") != std::string::npos &&
        f.path().extension() != ".sqlite-wal")
      ++kept;
  // Two databases remain, so the second reset picked a new name instead of replacing the first
  // one's file.
  EXPECT_EQ(kept, 2);
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(nl::profile_reset(path, true, in, out, err), 0);  // nothing there: nothing to do
  EXPECT_NE(out.str().find("nothing to move"), std::string::npos);
}

// The folder's game-services file is shared by its profiles: a reset forgets the driver
// name of the reset profile's account and nothing else (the file, the other profile's
// account and the boards stay); a folder where nobody signed in gets no such file.
TEST_F(ProfileTool, ResetForgetsOnlyThisProfilesDriverName) {
  const std::string path = dir() + "/profile.sqlite", other = dir() + "/racer2.sqlite";
  const std::string games_db = nl::games::leaderboard_path_for(path);
  const std::string mine = nl::games::account_for_profile(path), theirs = nl::games::account_for_profile(other);
  ASSERT_NE(mine, theirs);
  // Both profiles sign in to the same games_db, each under its own account and name, and each puts
  // one score on the "topspeed" board.
  for (const auto& [profile, account, name, score] :
       {std::tuple{path, mine, "Ayse", 240}, std::tuple{other, theirs, "Racer Two", 290}}) {
    nl::SqlitePrefsStore(profile).set(entry_int("money", 5));
    auto b = nl::games::make_local_backend(games_db, account);
    b->sign_in(false, {});
    ASSERT_TRUE(b->set_display_name(name));
    b->submit_score("topspeed", score, {});
  }
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(nl::profile_reset(path, true, in, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("forgot the driver name of " + mine), std::string::npos) << out.str();
  ASSERT_TRUE(fs::exists(games_db));

  auto reset_one = nl::games::make_local_backend(games_db, mine);
  EXPECT_FALSE(reset_one->last_signed_in_account()) << "its next start asks for a name";
  auto kept = nl::games::make_local_backend(games_db, theirs);
  // Checked before sign_in, so that the remembered account comes from the file and not from this
  // test signing in again.
  ASSERT_TRUE(kept->last_signed_in_account());
  kept->sign_in(false, {});
  EXPECT_EQ(kept->display_name(), "Racer Two");
  // Both 240 and 290 are still listed: the reset profile loses its name but not its score.
  EXPECT_EQ(kept->top_scores("topspeed", 10).size(), 2u) << "the boards are kept";
  EXPECT_TRUE(fs::exists(other));

  // Another folder, never signed in: the reset makes no game-services file there.
  const std::string lone = dir() + "/lone/profile.sqlite";
  fs::create_directories(dir() + "/lone");
  nl::SqlitePrefsStore(lone).set(entry_int("money", 1));
  std::ostringstream out2, err2;
  // Uses fresh streams, since the first reset's output already contains "forgot".
  EXPECT_EQ(nl::profile_reset(lone, true, in, out2, err2), 0) << err2.str();
  EXPECT_FALSE(fs::exists(nl::games::leaderboard_path_for(lone)));
  EXPECT_EQ(out2.str().find("forgot"), std::string::npos);
}

// The binary: both tools exit without starting the game (no log written, no profile made).
TEST_F(ProfileTool, CommandLineToolsUseTheDefaultProfileAndStartNothing) {
  if (!fs::exists(NL_BINARY)) GTEST_SKIP() << "the game binary is not built";
  const std::string data = dir() + "/data", state = dir() + "/state";
  // The binary inherits these variables, so its default profile and log paths fall inside the
  // test's directory.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  const std::string profile = data + "/nitrolane/profile.sqlite";

  auto r = nl::quality::run_binary("--profile-dump");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_FALSE(fs::exists(profile)) << "the dump made a profile";

  fs::create_directories(data + "/nitrolane");
  { nl::SqlitePrefsStore(profile).set(entry_int("money", 42)); }
  r = nl::quality::run_binary("--profile-dump", false);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(nlohmann::json::parse(r.out)["keys"]["money"]["value"], 42);
  // An explicit path and --profile PATH name the same file.
  r = nl::quality::run_binary("--profile-dump " + profile, false);
  EXPECT_EQ(nlohmann::json::parse(r.out)["path"], profile);
  r = nl::quality::run_binary("--profile " + profile + " --profile-dump", false);
  EXPECT_EQ(nlohmann::json::parse(r.out)["path"], profile);

  // /dev/null gives end of input at the question, so the reset is refused with 1 and the profile
  // stays.
  r = nl::quality::run_binary("--profile-reset < /dev/null");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(fs::exists(profile));
  r = nl::quality::run_binary("--profile-reset --yes");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(fs::exists(profile));
  EXPECT_FALSE(fs::exists(state + "/nitrolane/nitrolane.log")) << "a tool started the game";

  // A wrong command line exits with 2, apart from the 1 of a tool that ran and failed or was
  // refused: --yes needs a reset to answer, and the two tools exclude each other.
  EXPECT_EQ(nl::quality::run_binary("--yes").status, 2);
  EXPECT_EQ(nl::quality::run_binary("--profile-dump --profile-reset").status, 2);
}

}  // namespace
