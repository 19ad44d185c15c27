// The profile database: what it keeps across launches, what it does with files it cannot
// use, and how it carries on when the disk refuses writes.
#include <gtest/gtest.h>

#include "support/child_as_user.h"
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "platform/prefs/sqlite_store.h"

namespace nl {
namespace {
namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, where path_ names a profile that does not exist
// yet. Tests play out launches with stores in nested blocks: the closing brace destroys one store,
// and the next SqlitePrefsStore on the same path_ reads what reached the disk. The raw helpers
// open the same file through SQLite itself, so a test can inspect or change it without going
// through the store.
class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the template has to be a writable array, not
    // a pointer to a literal.
    char tmpl[] = "/tmp/nl-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "profile.sqlite").string();
  }
  void TearDown() override {
    std::error_code ec;
    // Some tests take write permission off the folder, and its entries could then not be deleted,
    // so the permission comes back first. The error_code overloads keep a failed cleanup from
    // throwing.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  // The type of the second argument picks the overload and with it the kind. Floats need their f
  // suffix: a plain 1.5 is a double, which converts equally well to int32 and to float, so the
  // call would be ambiguous.
  static PrefEntry entry(std::string key, std::int32_t v) {
    PrefEntry e;
    e.key = std::move(key);
    e.kind = PrefKind::int_;
    e.i = v;
    return e;
  }
  static PrefEntry entry(std::string key, float v) {
    PrefEntry e;
    e.key = std::move(key);
    e.kind = PrefKind::float_;
    e.f = v;
    return e;
  }
  static PrefEntry entry(std::string key, std::string v) {
    PrefEntry e;
    e.key = std::move(key);
    e.kind = PrefKind::string_;
    e.s = std::move(v);
    return e;
  }

  void write_file(const std::string& path, const std::string& bytes) {
    // Replaces whatever was at the path. The stream closes on return, so the bytes are in the file
    // before a store opens it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a match with non-empty contents also
  // proves that the file is there.
  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Files in the profile folder whose names start with "profile.sqlite.bad-".
  std::vector<fs::path> moved_aside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      // rfind from position 0 is a prefix test. A log or shared-memory file moved along with the
      // database has the same prefix, so both suffixes are left out and each moved profile counts
      // once.
      if (n.rfind("profile.sqlite.bad-", 0) == 0 && n.find("-wal") == std::string::npos &&
          n.find("-shm") == std::string::npos)
        out.push_back(e.path());
    }
    return out;
  }
  // Runs SQL on the file directly, as another program would.
  void raw_sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // Has to follow the check above, which still prints the message. After a success err is null,
    // which sqlite3_free accepts.
    sqlite3_free(err);
    sqlite3_close(db);
  }
  // Joins the columns of a row with "|" and ends each row with a newline: a row holding 'a' and 1
  // comes back as "a|1\n". No rows give an empty string.
  std::string raw_query(const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string out;
    // Without captures the lambda converts to the plain function pointer sqlite3_exec takes; the
    // output string travels through the void* argument instead.
    auto cb = [](void* o, int n, char** vals, char**) {
      auto* s = static_cast<std::string*>(o);
      for (int i = 0; i < n; ++i) {
        if (i) *s += "|";
        *s += vals[i] ? vals[i] : "NULL";
      }
      *s += "\n";
      // A non-zero return would make sqlite3_exec stop after this row.
      return 0;
    };
    sqlite3_exec(db, sql.c_str(), cb, &out, nullptr);
    sqlite3_close(db);
    return out;
  }

  fs::path dir_;
  std::string path_;
};

using nl::test::run_in_child_as_user;

TEST_F(SqliteStoreTest, ValuesOfEveryKindSurviveReopening) {
  const std::string long_text(1 << 20, 'x');
  std::string all_bytes;
  // Includes NUL and sequences that are not valid UTF-8, so the text survives only if it is stored
  // by length and without conversion.
  for (int c = 0; c < 256; ++c) all_bytes.push_back(static_cast<char>(c));
  // Keys must stay distinct, because the number of entries read back is compared with the size of
  // this list.
  const std::vector<PrefEntry> entries = {
      entry("money", INT32_MAX),
      entry("negative", INT32_MIN),
      entry("zero", 0),
      entry("mSlider", 0.1f),
      entry("tiny", std::numeric_limits<float>::denorm_min()),
      entry("huge", std::numeric_limits<float>::max()),
      entry("minus zero", -0.0f),
      entry("inf", std::numeric_limits<float>::infinity()),
      entry("hangiarabalaracik", std::string("100000000000000000")),
      entry("empty", std::string()),
      entry("utf8 şğüçöı 日本語 🚗", std::string("çok güzel — ünlü 🏁")),
      entry(std::string("nul\0key", 7), std::string("a\0b\0", 4)),
      entry("bytes", all_bytes),
      entry("long", long_text),
      entry(std::string(100000, 'k'), 5),
      entry("'); DROP TABLE prefs; --", std::string("\"; DELETE FROM prefs; --")),
  };
  {
    SqlitePrefsStore store(path_);
    ASSERT_TRUE(store.persistent());
    for (const auto& e : entries) store.set(e);
  }
  SqlitePrefsStore store(path_);
  ASSERT_TRUE(store.persistent());
  // The lookups below would not notice a surplus entry; the count does.
  EXPECT_EQ(store.all().size(), entries.size());
  for (const auto& want : entries) {
    auto got = store.get(want.key);
    ASSERT_TRUE(got) << want.key.substr(0, 40);
    EXPECT_EQ(got->kind, want.kind) << want.key.substr(0, 40);
    switch (want.kind) {
      case PrefKind::int_: EXPECT_EQ(got->i, want.i); break;
      case PrefKind::float_:
        // Compares bits, since -0.0f == 0.0f and a lost sign would pass an ordinary comparison.
        EXPECT_EQ(std::memcmp(&got->f, &want.f, sizeof(float)), 0) << want.key << " " << got->f;
        break;
      case PrefKind::string_: EXPECT_EQ(got->s, want.s) << want.key.substr(0, 40); break;
    }
  }
  // Keys differing only after a NUL are distinct keys.
  EXPECT_FALSE(store.has_key("nul"));
}

// Rewrites of the stored value are skipped; anything that differs must still be written.
TEST_F(SqliteStoreTest, AWriteThatOnlyLooksTheSameIsStillWritten) {
  {
    SqlitePrefsStore store(path_);
    store.set(entry("z", 0.0f));
    store.set(entry("z", -0.0f));  // equal as numbers, not as stored
    store.set(entry("money", 500));
    store.set(entry("money", std::string("500")));  // another kind
    store.set(entry("t", std::string("a\0b", 3)));
    store.set(entry("t", std::string("a\0c", 3)));  // differs after a NUL
    store.set(entry("same", 7));
    store.set(entry("same", 7));
  }
  SqlitePrefsStore again(path_);
  // Comparing with -0.0f would pass for 0.0f too; only the sign bit tells which of the two writes
  // was kept.
  EXPECT_TRUE(std::signbit(again.get("z")->f));
  EXPECT_EQ(again.get("money")->kind, PrefKind::string_);
  EXPECT_EQ(again.get("t")->s, std::string("a\0c", 3));
  EXPECT_EQ(again.get("same")->i, 7);
}

// SQLite turns a NaN bound as a double into NULL, so NaN is the one float that can lose its value
// on the way in. It must come back as a float entry that is present, not as a missing key.
TEST_F(SqliteStoreTest, NanIsKeptAsAFloat) {
  {
    SqlitePrefsStore store(path_);
    store.set(entry("nan", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(store.persistent());  // the write did not count as a disk failure
  }
  SqlitePrefsStore store(path_);
  auto got = store.get("nan");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, PrefKind::float_);
  // NaN is unequal even to itself, so EXPECT_EQ could not be used here.
  EXPECT_TRUE(std::isnan(got->f));
}

TEST_F(SqliteStoreTest, ReplacingTheKindRemovingAndClearingAreKept) {
  {
    SqlitePrefsStore store(path_);
    store.set(entry("k", 3));
    store.set(entry("k", std::string("three")));
    store.set(entry("gone", 1));
    store.set(entry("stays", 2));
    // The key was written earlier in the same launch, so the row has to leave the file, not just
    // the store's own view of it.
    store.remove("gone");
  }
  {
    SqlitePrefsStore store(path_);
    ASSERT_TRUE(store.get("k"));
    EXPECT_EQ(store.get("k")->kind, PrefKind::string_);
    EXPECT_EQ(store.get("k")->s, "three");
    EXPECT_FALSE(store.has_key("gone"));
    EXPECT_TRUE(store.has_key("stays"));
    // Cleared only after the checks above, so that the third store shows whether the clearing
    // reached the disk.
    store.clear();
  }
  SqlitePrefsStore store(path_);
  EXPECT_TRUE(store.all().empty());
}

TEST_F(SqliteStoreTest, FileHoldsExactlyTheDocumentedTableInWalMode) {
  {
    SqlitePrefsStore store(path_);
    store.set(entry("a", 1));
    store.set(entry("b", 1.5f));
    store.set(entry("c", std::string("x")));
  }
  // SQLite keeps internal objects, such as the automatic index behind a key, under names starting
  // with sqlite_. They are filtered out so that only what the store itself created is compared.
  EXPECT_EQ(raw_query("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"), "table|prefs\n");
  // WAL mode is recorded in the database file, so this separate connection reports the mode the
  // store left behind.
  EXPECT_EQ(raw_query("PRAGMA journal_mode"), "wal\n");
  // typeof gives the storage class SQLite really used, which the word in the type column does not
  // guarantee. 1.5 is exact in binary, so its printed form is stable.
  EXPECT_EQ(raw_query("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
            "a|int|integer|1\nb|float|real|1.5\nc|string|text|x\n");
  // The table refuses a kind it does not know.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  EXPECT_NE(sqlite3_exec(db, "INSERT INTO prefs VALUES('d','bool',1)", nullptr, nullptr, nullptr), SQLITE_OK);
  // The kind is known here, but a row without a value is refused as well.
  EXPECT_NE(sqlite3_exec(db, "INSERT INTO prefs VALUES('e','int',NULL)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(SqliteStoreTest, AWriteSurvivesACrashRightAfterIt) {
  // The crash takes place in a child process, so the test itself lives on to open the file
  // afterwards.
  const pid_t pid = fork();
  if (pid == 0) {
    SqlitePrefsStore store(path_);
    store.set(entry("money", 1234));
    store.set(entry("hangiarabalaracik", std::string("110000000000000000")));
    std::abort();  // no destructor, no checkpoint, no close
  }
  int status = 0;
  // The writer has to be gone before the file is reopened, as it would be at the next launch.
  waitpid(pid, &status, 0);
  // Proves that the child died from a signal. Had it ended normally, the reads below would say
  // nothing about crashes.
  ASSERT_TRUE(WIFSIGNALED(status));
  // In WAL mode committed rows may still sit only in the -wal file after a crash, and this open
  // has to pick them up from there.
  SqlitePrefsStore store(path_);
  ASSERT_TRUE(store.get("money"));
  EXPECT_EQ(store.get("money")->i, 1234);
  EXPECT_EQ(store.get("hangiarabalaracik")->s, "110000000000000000");
}

TEST_F(SqliteStoreTest, ChangesByAnotherProgramBetweenLaunchesAreRead) {
  { SqlitePrefsStore store(path_); }
  // The store in the block above has created the table and closed the file, so this insert works
  // on a finished profile.
  raw_sql("INSERT INTO prefs VALUES('money', 'int', 77), ('mSlider', 'float', 0.5), ('t', 'string', 'hi')");
  SqlitePrefsStore store(path_);
  EXPECT_EQ(store.get("money")->i, 77);
  EXPECT_EQ(store.get("mSlider")->f, 0.5f);
  EXPECT_EQ(store.get("t")->s, "hi");
}

// Each case makes a file the store cannot use as a profile; the store must move it aside
// untouched, log why, and start a fresh profile that works and persists.
struct BadFile {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  // The path is passed in because path_ is protected and the lambdas below are not members of the
  // fixture.
  std::function<void(SqliteStoreTest&, const std::string& path)> make;
};

class BadFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsMovedAsideAndAFreshProfileStarts) {
  GetParam().make(*this, path_);
  // Read after the file is made and before a store sees it, so the moved copy can be compared byte
  // for byte.
  const std::string original = read_file(path_);
  ::testing::internal::CaptureStderr();
  {
    SqlitePrefsStore store(path_);
    // Taken right after construction, which ties the message to opening the file and not to a
    // later write.
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("moved it to"), std::string::npos) << log;
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.all().empty());
    ASSERT_FALSE(store.moved_aside_to().empty());
    EXPECT_EQ(read_file(store.moved_aside_to()), original);
    store.set(entry("money", 5));
  }
  const auto aside = moved_aside();
  // Also guards aside[0] below. Only the length of the name is compared, as the time differs per
  // run: 19 characters up to "bad-" plus 15 for the moment make 34.
  ASSERT_EQ(aside.size(), 1u);
  // The name carries the moment: profile.sqlite.bad-YYYYmmdd-HHMMSS
  EXPECT_EQ(aside[0].filename().string().size(), std::string("profile.sqlite.bad-20261222-210000").size());
  SqlitePrefsStore again(path_);
  // The fresh profile must itself count as usable; otherwise each launch would set aside the
  // progress of the one before.
  EXPECT_TRUE(again.moved_aside_to().empty());
  ASSERT_TRUE(again.get("money"));
  EXPECT_EQ(again.get("money")->i, 5);
}

// Writes 300 values of 200 characters, some 60,000 bytes, so the file runs well past its first
// page. The store closes on return, before the caller damages the file.
void make_valid_profile(const std::string& path) {
  SqlitePrefsStore store(path);
  for (int i = 0; i < 300; ++i) {
    PrefEntry e;
    e.key = "key" + std::to_string(i);
    e.kind = PrefKind::string_;
    e.s = std::string(200, static_cast<char>('a' + i % 26));
    store.set(e);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileTest,
    ::testing::Values(
        BadFile{"text", [](SqliteStoreTest& t, const std::string& p) {
                  std::ofstream(p) << "money=100\nthis is not a database at all, just some text a player typed\n";
                  (void)t;
                }},
        BadFile{"garbage", [](SqliteStoreTest&, const std::string& p) {
                  std::ofstream out(p, std::ios::binary);
                  // A fixed pattern, the same in each run: the first bytes are 0x00, 0xEF and
                  // 0xDE, which cannot pass for the SQLite header.
                  for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((i * 7919) & 0xff));
                }},
        BadFile{"truncated_header", [](SqliteStoreTest&, const std::string& p) {
                  // The header of a database opens with these 15 characters and a NUL, so this
                  // file ends one byte short of even that.
                  std::ofstream(p, std::ios::binary) << "SQLite format 3";
                }},
        BadFile{"corrupt_pages", [](SqliteStoreTest&, const std::string& p) {
                  make_valid_profile(p);
                  // Scribble over the pages after the first: the header still says SQLite.
                  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                  // Byte 4196 lies in the second page when pages are 4096 bytes, and the 20,000
                  // bytes end well inside the file. Opening for both input and output kept the
                  // existing contents.
                  f.seekp(4096 + 100);
                  // The values stay between 0x80 and 0xBF, so no stretch of zeros can pass for
                  // empty space.
                  for (int i = 0; i < 20000; ++i) f.put(static_cast<char>(0xA5 ^ (i & 0x3f)));
                }},
        BadFile{"foreign_tables", [](SqliteStoreTest&, const std::string& p) {
                  sqlite3* db = nullptr;
                  sqlite3_open(p.c_str(), &db);
                  // A sound database that belongs to something else: only its tables show that it
                  // is not a profile.
                  sqlite3_exec(db, "CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES('a','1')",
                               nullptr, nullptr, nullptr);
                  sqlite3_close(db);
                }},
        BadFile{"prefs_table_of_another_shape", [](SqliteStoreTest&, const std::string& p) {
                  sqlite3* db = nullptr;
                  sqlite3_open(p.c_str(), &db);
                  // The table has the expected name but other columns, so the name alone must not
                  // be enough to accept it.
                  sqlite3_exec(db, "CREATE TABLE prefs(k, v); INSERT INTO prefs VALUES('money', 5)", nullptr, nullptr,
                               nullptr);
                  sqlite3_close(db);
                }},
        BadFile{"our_table_beside_another", [](SqliteStoreTest&, const std::string& p) {
                  { SqlitePrefsStore s(p); }
                  sqlite3* db = nullptr;
                  sqlite3_open(p.c_str(), &db);
                  // The prefs table is intact here. The added view makes the file foreign, so a
                  // check that looked at tables alone would miss it.
                  sqlite3_exec(db, "CREATE VIEW v AS SELECT 1", nullptr, nullptr, nullptr);
                  sqlite3_close(db);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, AnEmptyFileIsAFreshProfileNotABadOne) {
  // SQLite itself takes a file of zero bytes for a new, empty database.
  write_file(path_, "");
  SqlitePrefsStore store(path_);
  EXPECT_TRUE(store.moved_aside_to().empty());
  EXPECT_TRUE(store.persistent());
  store.set(entry("a", 1));
  EXPECT_TRUE(moved_aside().empty());
}

TEST_F(SqliteStoreTest, AStaleLogOfAMovedFileIsNotReplayedIntoTheFreshOne) {
  write_file(path_, "not a database");
  // SQLite looks for a log under the database's name plus "-wal". Left in place, this one would
  // sit beside the fresh profile as if it were its own.
  write_file(path_ + "-wal", std::string(4096, '\x37'));
  SqlitePrefsStore store(path_);
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(fs::exists(store.moved_aside_to() + "-wal"));
  EXPECT_TRUE(store.all().empty());
}

TEST_F(SqliteStoreTest, TwoBadFilesInOneSecondGetDistinctNames) {
  write_file(path_, "bad one");
  { SqlitePrefsStore s(path_); }
  // Overwrites the fresh profile that the first store left at path_. The moment in a moved file's
  // name counts whole seconds, so a second move needs another name or it would replace "bad one".
  write_file(path_, "bad two");
  { SqlitePrefsStore s(path_); }
  auto aside = moved_aside();
  ASSERT_EQ(aside.size(), 2u);
  // A directory listing has no fixed order, so the contents are compared as a set.
  std::set<std::string> contents{read_file(aside[0]), read_file(aside[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"bad one", "bad two"}));
}

TEST_F(SqliteStoreTest, AFolderThatCannotBeMadeMeansPlayingInMemory) {
  ::testing::internal::CaptureStderr();
  // Folders cannot be created under /proc, not even by root, so the failure does not depend on who
  // runs the tests.
  SqlitePrefsStore store("/proc/nitrolane-cannot-exist/profile.sqlite");
  store.set(entry("money", 10));
  store.set(entry("money", 20));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(store.persistent());
  EXPECT_FALSE(store.memory_reason().empty());
  EXPECT_EQ(store.get("money")->i, 20);
  size_t count = 0;
  // ++pos steps past the hit just found; without it the search would find the same one forever.
  // Two writes must still give one message.
  for (size_t pos = 0; (pos = log.find("kept in memory", pos)) != std::string::npos; ++pos) ++count;
  EXPECT_EQ(count, 1u) << log;
}

TEST_F(SqliteStoreTest, AReadOnlyProfileIsReadAndPlayGoesOnInMemory) {
  {
    SqlitePrefsStore store(path_);
    store.set(entry("money", 500));
  }
  const std::string before = read_file(path_);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder loses write permission too, so no log can be created beside the database. Others
  // keep read and enter rights, because the child below runs as another user.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Root is not held back by permission bits, hence the child. Its return value names the first
  // check that failed, 1 to 4, and 0 means that all passed.
  const int rc = run_in_child_as_user([&] {
    ::testing::internal::CaptureStderr();
    SqlitePrefsStore store(path_);
    if (store.persistent()) return 1;
    if (!store.get("money") || store.get("money")->i != 500) return 2;
    for (int i = 0; i < 5; ++i) store.set(entry("money", 600 + i));
    if (store.get("money")->i != 604) return 3;
    const std::string log = ::testing::internal::GetCapturedStderr();
    size_t count = 0;
    for (size_t pos = 0; (pos = log.find("kept in memory", pos)) != std::string::npos; ++pos) ++count;
    return count == 1 ? 0 : 4;
  });
  EXPECT_EQ(rc, 0);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(read_file(path_), before);
  EXPECT_TRUE(moved_aside().empty());
}

TEST_F(SqliteStoreTest, ABadFileThatCannotBeMovedIsLeftAloneAndPlayGoesOnInMemory) {
  write_file(path_, "not a database, in a folder the player cannot write");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const int rc = run_in_child_as_user([&] {
    SqlitePrefsStore store(path_);
    // An empty moved_aside_to matters as much as the fallback: the store must not report a move
    // that did not happen.
    if (store.persistent() || !store.moved_aside_to().empty()) return 1;
    store.set(entry("money", 3));
    return store.get("money") && store.get("money")->i == 3 ? 0 : 2;
  });
  EXPECT_EQ(rc, 0);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(read_file(path_), "not a database, in a folder the player cannot write");
  EXPECT_TRUE(moved_aside().empty());
}

TEST_F(SqliteStoreTest, AFullDiskKeepsWhatWasWrittenAndGoesOnInMemory) {
  SqlitePrefsStore::Options small;
  small.max_page_count = 8;
  ::testing::internal::CaptureStderr();
  {
    SqlitePrefsStore store(path_, small);
    ASSERT_TRUE(store.persistent());
    store.set(entry("money", 100));
    store.set(entry("big", std::string(64 * 1024, 'z')));  // does not fit in 8 pages
    // The failed write is what switches the store over. The value that did not fit stays readable
    // from memory, as do the later ones.
    EXPECT_FALSE(store.persistent());
    store.set(entry("money", 200));
    store.set(entry("later", 1));
    EXPECT_EQ(store.get("money")->i, 200);
    EXPECT_EQ(store.get("big")->s.size(), 64u * 1024);
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("kept in memory"), std::string::npos) << log;
  // First and last hit at the same place means exactly one message, though two more writes
  // followed the failed one.
  EXPECT_EQ(log.find("kept in memory"), log.rfind("kept in memory")) << log;
  // On disk: everything up to the failed write, nothing half-written.
  SqlitePrefsStore store(path_);
  EXPECT_TRUE(store.persistent());
  // 200 was set after the switch to memory, so the file still holds the last balance written
  // before it.
  EXPECT_EQ(store.get("money")->i, 100);
  EXPECT_FALSE(store.has_key("big"));
  EXPECT_FALSE(store.has_key("later"));
}

TEST(DefaultProfilePath, FollowsXdgDataHome) {
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  const char* old_home = std::getenv("HOME");
  // Copied because setenv and unsetenv may invalidate what getenv returned. Further down the old
  // pointers serve only as a sign of whether the variable was set.
  const std::string keep_xdg = old_xdg ? old_xdg : "", keep_home = old_home ? old_home : "";
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  // Only an absolute XDG_DATA_HOME is followed; unset, empty and relative values all fall back to
  // .local/share under HOME.
  for (const Case& c : {Case{"/data/x", "/home/p", "/data/x/nitrolane/profile.sqlite"},
                        Case{nullptr, "/home/p", "/home/p/.local/share/nitrolane/profile.sqlite"},
                        Case{"", "/home/p", "/home/p/.local/share/nitrolane/profile.sqlite"},
                        Case{"relative/dir", "/home/p", "/home/p/.local/share/nitrolane/profile.sqlite"}}) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(default_profile_path(), c.want) << (c.xdg ? c.xdg : "(unset)");
  }
  if (old_xdg) setenv("XDG_DATA_HOME", keep_xdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (old_home) setenv("HOME", keep_home.c_str(), 1);
}

}  // namespace
}  // namespace nl
