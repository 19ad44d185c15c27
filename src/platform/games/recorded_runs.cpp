/*
 * Keeps one run per board in an SQLite table, with its positions packed into a blob of 4-byte
 * integers. A new run is cut at the finish line, measured against the row that read() returns, and
 * written over that row only if it got there in fewer samples. Reading and writing share one
 * connection, and both call its open() first, so it follows the preferences store when that is
 * swapped. A database that cannot be opened reads as no run and keeps nothing.
 */
#include "platform/games/recorded_runs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/games/games.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/sqlite_store.h"

namespace nl::games {
namespace {

constexpr const char* kMemory = ":memory:";
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS recorded_runs ("
    " board TEXT PRIMARY KEY NOT NULL, period REAL NOT NULL, samples BLOB NOT NULL)";
constexpr const char* kRead = "SELECT period, samples FROM recorded_runs WHERE board = ?1";
constexpr const char* kWrite = "INSERT OR REPLACE INTO recorded_runs (board, period, samples) VALUES (?1, ?2, ?3)";

struct Db {
  sqlite3* db = nullptr;
  std::string path;
  const PrefsStore* store = nullptr;
  ~Db() { close(); }
  void close() {
    if (db) sqlite3_close(db);
    db = nullptr;
  }
  bool open() {
    const PrefsStore* s = &Prefs::store();
    std::string want = kMemory;
    if (const auto* disk = dynamic_cast<const SqlitePrefsStore*>(s); disk && disk->persistent())
      want = leaderboard_path_for(disk->path());
    // Every in-memory store asks for the same path, so the path alone cannot tell two of them
    // apart. The store's address is compared as well, and a swapped memory profile starts with an
    // empty table instead of the previous one's runs.
    if (db && want == path && (want != kMemory || s == store)) return true;
    close();
    path = want;
    store = s;
    if (want != kMemory) {
      std::error_code ec;
      const auto dir = std::filesystem::path(want).parent_path();
      if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    }
    // SQLite can hand back a handle even when opening fails, so the failure path below still goes
    // through close(). That leaves db null, and the next call tries again.
    if (sqlite3_open_v2(want.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 200);
      if (sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    }
    log::warn("recorded runs: cannot use {}", want);
    close();
    return false;
  }
};

Db& db() {
  static Db d;
  return d;
}

void bind_text(sqlite3_stmt* st, int i, std::string_view s) {
  sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

std::optional<RecordedRun> read(std::string_view board) {
  if (!db().open()) return std::nullopt;
  std::optional<RecordedRun> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db().db, kRead, -1, &st, nullptr) == SQLITE_OK) {
    bind_text(st, 1, board);
    if (sqlite3_step(st) == SQLITE_ROW) {
      const double period = sqlite3_column_double(st, 0);
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(st, 1));
      const int n = sqlite3_column_bytes(st, 1);
      // The row is checked before any byte is decoded: whole 4-byte samples, no more than the cap,
      // and a period in range. A failed check skips the loop, so a null blob is never read.
      bool ok = bytes && n > 0 && n % 4 == 0 && static_cast<std::size_t>(n / 4) <= kMaxRunSamples && period >= 0.05 &&
                period <= 10;
      RecordedRun run;
      run.period = static_cast<float>(period);
      for (int i = 0; ok && i < n; i += 4) {
        std::uint32_t v = 0;
        // Samples are stored lowest byte first whatever the machine: 2C 01 00 00 gives 0x12C,
        // which is 300.
        for (int b = 0; b < 4; ++b) v |= static_cast<std::uint32_t>(bytes[i + b]) << (8 * b);
        const auto z = static_cast<std::int32_t>(v);
        ok = z >= kMinRunZ && z <= kMaxRunZ;
        run.samples.push_back(z);
      }
      if (ok) out = std::move(run);
      else log::warn("recorded runs: the run on {} is damaged; it is ignored", board);
    }
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace

bool keep_run_if_faster(std::string_view board, const std::vector<std::int32_t>& samples, float period,
                        std::int32_t finish) {
  const auto end = std::find_if(samples.begin(), samples.end(), [finish](std::int32_t z) { return z >= finish; });
  if (end == samples.end() || period <= 0) return false;
  // The count includes the sample that crosses the line. With samples 0, 40, 90, 130 and a finish
  // of 100, the fourth one crosses and count is 4.
  const std::size_t count = static_cast<std::size_t>(end - samples.begin()) + 1;
  if (count > kMaxRunSamples) return false;
  if (const auto kept = read(board)) {
    const auto kept_end = std::find_if(kept->samples.begin(), kept->samples.end(), [finish](std::int32_t z) { return z >= finish; });
    // A tie keeps the old run. A kept run that never reaches this finish does not block the new
    // one.
    if (kept_end != kept->samples.end() && static_cast<std::size_t>(kept_end - kept->samples.begin()) + 1 <= count)
      return false;
  }
  if (!db().open()) return false;
  std::string blob(count * 4, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    // Clamping keeps each stored position within the limits read() checks, so one stray sample
    // cannot make the whole row read as damaged.
    const auto v = static_cast<std::uint32_t>(std::clamp(samples[i], kMinRunZ, kMaxRunZ));
    for (int b = 0; b < 4; ++b) blob[i * 4 + b] = static_cast<char>((v >> (8 * b)) & 0xff);
  }
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db().db, kWrite, -1, &st, nullptr) == SQLITE_OK) {
    bind_text(st, 1, board);
    sqlite3_bind_double(st, 2, period);
    sqlite3_bind_blob(st, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  return ok;
}

std::optional<RecordedRun> recorded_run(std::string_view board) { return read(board); }

void close_recorded_runs() { db().close(); }

}  // namespace nl::games
