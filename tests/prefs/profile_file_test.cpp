// What may become a profile, the lock that keeps one game per profile, and a read-only
// profile that must not leave read-only side files behind.
#include <gtest/gtest.h>

#include "support/child_as_user.h"
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/prefs/prefs.h"
#include "platform/prefs/profile_file.h"
#include "platform/prefs/sqlite_store.h"

namespace nl {
namespace {
namespace fs = std::filesystem;

class ProfileFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/nl-profile-file-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) fs::permissions(e.path(), fs::perms::owner_all, ec);
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

using nl::test::run_in_child_as_user;

PrefEntry money(std::int32_t v) {
  PrefEntry e;
  e.key = "money";
  e.kind = PrefKind::int_;
  e.i = v;
  return e;
}

// A device, a FIFO or a folder named as the profile is refused and left exactly as it was:
// not opened (a FIFO would block), not moved aside, no database written in its place.
TEST_F(ProfileFile, OnlyRegularFilesOrNothingMayBeAProfile) {
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
  fs::create_directories(at("folder"));
  std::ofstream(at("regular")) << "";
  fs::create_symlink(at("regular"), at("link-to-regular"));
  fs::create_symlink("/dev/null", at("link-to-device"));
  struct Case {
    std::string path;
    const char* says;  // nullptr: usable
  };
  const Case cases[] = {
      {at("absent.sqlite"), nullptr},
      {at("regular"), nullptr},
      {at("link-to-regular"), nullptr},
      {"/dev/null", "a character device"},
      {"/dev/full", "a character device"},
      {at("link-to-device"), "a character device"},
      {at("fifo"), "a FIFO"},
      {at("folder"), "a folder"},
      {at("regular") + "/below-a-file", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string problem = profile_path_problem(c.path);
    if (!c.says) {
      EXPECT_EQ(problem, "");
      continue;
    }
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    struct stat before{};
    const bool existed = ::lstat(c.path.c_str(), &before) == 0;
    {
      SqlitePrefsStore store(c.path);
      EXPECT_FALSE(store.persistent());
      EXPECT_TRUE(store.moved_aside_to().empty());
      store.set(money(13));  // play goes on in memory
      EXPECT_EQ(store.get("money")->i, 13);
    }
    struct stat after{};
    if (existed) {
      ASSERT_EQ(::lstat(c.path.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
  }
  // Nothing was created or moved beside them.
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "fifo" || name == "folder" || name == "regular" || name.rfind("link-to-", 0) == 0) << name;
  }
}

TEST_F(ProfileFile, OneHolderAtATimeAndTheSecondLearnsWho) {
  const std::string profile = at("profile.sqlite");
  {
    ProfileLock first;
    ASSERT_EQ(first.acquire(profile), ProfileLock::Result::locked) << first.error();
    EXPECT_TRUE(first.held());
    ProfileLock second;
    EXPECT_EQ(second.acquire(profile), ProfileLock::Result::in_use);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.holder(), static_cast<long>(getpid()));
    const std::string message = second.in_use_message(profile);
    EXPECT_NE(message.find("in use"), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(getpid())), std::string::npos) << message;
    // Another process meets the lock too, another user's included.
    fs::permissions(dir_, fs::perms::all);
    for (bool as_user : {false, true}) {
      auto other = [&] {
        ProfileLock lock;
        return lock.acquire(profile) == ProfileLock::Result::in_use ? 0 : 1;
      };
      const pid_t pid = as_user ? -1 : fork();
      if (pid == 0) _exit(other());
      int status = 0;
      if (pid > 0) waitpid(pid, &status, 0);
      const int rc = as_user ? run_in_child_as_user(other) : WIFEXITED(status) ? WEXITSTATUS(status) : 99;
      EXPECT_EQ(rc, 0) << (as_user ? "as another user" : "as this user");
    }
  }
  // Released with its holder, who takes the lock file along; it is made and taken again.
  EXPECT_FALSE(fs::exists(profile_lock_path(profile)));
  ProfileLock again;
  EXPECT_EQ(again.acquire(profile), ProfileLock::Result::locked);
}

TEST_F(ProfileFile, ALockThatDiesWithItsProcessIsFree) {
  const std::string profile = at("profile.sqlite");
  const pid_t pid = fork();
  if (pid == 0) {
    ProfileLock lock;
    if (lock.acquire(profile) != ProfileLock::Result::locked) _exit(1);
    _exit(0);  // no destructor: the kernel drops the lock, as after a crash or SIGKILL
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ProfileLock lock;
  EXPECT_EQ(lock.acquire(profile), ProfileLock::Result::locked);
}

TEST_F(ProfileFile, ALockFileThatIsNotARegularFileIsRefused) {
  ASSERT_EQ(mkfifo(profile_lock_path(at("a.sqlite")).c_str(), 0644), 0);
  fs::create_directories(profile_lock_path(at("b.sqlite")));
  fs::create_symlink(at("elsewhere"), profile_lock_path(at("c.sqlite")));
  for (const char* name : {"a.sqlite", "b.sqlite", "c.sqlite"}) {
    SCOPED_TRACE(name);
    ProfileLock lock;
    EXPECT_EQ(lock.acquire(at(name)), ProfileLock::Result::failed);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.error().empty());
  }
  EXPECT_FALSE(fs::exists(at("elsewhere")));
}

// Made read-only, the profile is read without -wal/-shm appearing beside it (they would
// take the database's read-only mode and keep it in memory for ever); made writable again,
// it opens for writing and keeps what is written.
TEST_F(ProfileFile, AReadOnlyProfileLeavesNoSideFilesAndIsWritableLater) {
  fs::permissions(dir_, fs::perms::all);  // the child (nobody) may create files here
  const std::string profile = at("profile.sqlite");
  ASSERT_EQ(run_in_child_as_user([&] {
              SqlitePrefsStore store(profile);
              store.set(money(500));
              return store.persistent() ? 0 : 1;
            }),
            0);
  auto side_files = [&] { return fs::exists(profile + "-wal") || fs::exists(profile + "-shm"); };
  EXPECT_FALSE(side_files());  // the store cleaned up at its close
  fs::permissions(profile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(run_in_child_as_user([&] {
              SqlitePrefsStore store(profile);
              if (store.persistent()) return 1;
              if (!store.get("money") || store.get("money")->i != 500) return 2;
              store.set(money(600));  // in memory only
              return 0;
            }),
            0);
  EXPECT_FALSE(side_files());
  fs::permissions(profile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
  EXPECT_EQ(run_in_child_as_user([&] {
              {
                SqlitePrefsStore store(profile);
                if (!store.persistent()) return 1;
                if (store.get("money")->i != 500) return 2;
                store.set(money(700));
              }
              SqlitePrefsStore store(profile);
              return store.persistent() && store.get("money")->i == 700 ? 0 : 3;
            }),
            0);
}

}  // namespace
}  // namespace nl

namespace nl {
namespace {

// Money stored damaged (a text where a whole number belongs, or a whole-number row holding
// text) reads as absent, as it always did, and the first read says once which key it was
// and what it held, before the next save replaces it.
TEST_F(ProfileFile, ADamagedValueIsLoggedOnceWithWhatItHeldThenReplaced) {
  struct Case {
    const char* name;
    const char* sql;   // what a damaged file holds
    const char* says;  // in the log
  };
  const Case cases[] = {
      {"a text for money", "INSERT INTO prefs VALUES('money', 'string', '999999999999')", "the text \"999999999999\""},
      {"an int holding text", "INSERT INTO prefs VALUES('money', 'int', 'lots of it')", "the text \"lots of it\""},
      {"a float holding bytes", "INSERT INTO prefs VALUES('money', 'float', x'00ff')", "the bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string profile = at(std::string(c.name) + ".sqlite");
    { SqlitePrefsStore fresh(profile); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(profile.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    ::testing::internal::CaptureStderr();
    Prefs::set_store(std::make_unique<SqlitePrefsStore>(profile));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Prefs::get_int("money"), 0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    size_t said = 0;
    for (size_t pos = 0; (pos = log.find("'money'", pos)) != std::string::npos; ++pos) ++said;
    EXPECT_EQ(said, 1u) << log;
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_NE(log.find("reads as absent"), std::string::npos) << log;

    Prefs::set_int("money", 13);  // the next run's earnings
    Prefs::set_store(std::make_unique<SqlitePrefsStore>(profile));
    EXPECT_EQ(Prefs::get_int("money"), 13);
    Prefs::set_store(nullptr);
  }
}

}  // namespace
}  // namespace nl
