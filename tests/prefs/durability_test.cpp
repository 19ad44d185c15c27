// The profile survives the game being killed at any moment: a child process writes the
// profile in a loop and reports each write once the store has returned from it; the test
// kills it with SIGKILL at a random moment, 200 times over the same database, and checks
// after every kill that the file is sound and holds every write that was acknowledged.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "platform/prefs/sqlite_store.h"

namespace fs = std::filesystem;

namespace {

fs::path fresh_dir(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string("nitrolane-") + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The writer: never returns. Each acknowledged write is one 8-byte record on the pipe:
// the key number and the value written.
[[noreturn]] void writer(const std::string& path, int fd, std::int32_t round) {
  nl::SqlitePrefsStore store(path);
  const std::int32_t ready[2] = {-1, -1};
  if (::write(fd, ready, sizeof ready) != sizeof ready) ::_exit(3);
  for (std::int32_t i = 0;; ++i) {
    nl::PrefEntry e;
    e.key = "k" + std::to_string(i % 50);
    e.kind = nl::PrefKind::int_;
    e.i = round * 100000 + i;
    store.set(e);
    nl::PrefEntry text;
    text.key = "ownership";
    text.kind = nl::PrefKind::string_;
    text.s = std::string(18, static_cast<char>('0' + i % 2));
    store.set(text);
    const std::int32_t record[2] = {i % 50, e.i};
    if (::write(fd, record, sizeof record) != sizeof record) ::_exit(3);
  }
}

std::string integrity(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  std::string result = "no answer";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return result;
}

}  // namespace

TEST(Durability, KilledWhileWritingTwoHundredTimesLosesNothingAcknowledged) {
  const fs::path dir = fresh_dir("durability");
  const std::string path = (dir / "profile.sqlite").string();
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> wait_us(0, 15000);
  std::map<std::int32_t, std::int32_t> acknowledged;  // key number -> last value acknowledged
  int rounds_with_writes = 0;

  for (std::int32_t round = 1; round <= 200; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      writer(path, fds[1], round);
    }
    ::close(fds[1]);
    // Kill only once the store is open, so the kill lands among the writes.
    std::int32_t record[2];
    ASSERT_EQ(::read(fds[0], record, sizeof record), static_cast<ssize_t>(sizeof record));
    std::this_thread::sleep_for(std::chrono::microseconds(wait_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

    bool any = false;
    while (::read(fds[0], record, sizeof record) == sizeof record) {
      acknowledged[record[0]] = record[1];
      any = true;
    }
    ::close(fds[0]);
    rounds_with_writes += any;

    ASSERT_EQ(integrity(path), "ok") << "round " << round;
    // Reopen as the game would: nothing is moved aside and every acknowledged write is there.
    nl::SqlitePrefsStore store(path);
    ASSERT_TRUE(store.persistent()) << store.memory_reason();
    ASSERT_EQ(store.moved_aside_to(), "") << "round " << round;
    for (const auto& [key, value] : acknowledged) {
      const auto e = store.get("k" + std::to_string(key));
      ASSERT_TRUE(e.has_value()) << "k" << key << " lost in round " << round;
      // A later write to the same key may have landed without its acknowledgement reaching us.
      ASSERT_GE(e->i, value) << "k" << key << " went back in round " << round;
    }
    if (const auto own = store.get("ownership")) {
      ASSERT_EQ(own->s.size(), 18u);
    }
  }
  // The kills must have landed mid-write most of the time for the test to mean anything.
  EXPECT_GT(rounds_with_writes, 150);
  fs::remove_all(dir);
}
