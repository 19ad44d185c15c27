/*
 * Keeps display names and best scores in two SQLite tables, one row per account and one per board
 * and account. Opening a database makes its tables when they are absent, and a file that cannot be
 * used is replaced by an in-memory database. Each query prepares a statement, binds the caller's
 * values, steps it and finalizes it before returning. The rules for comparing scores live in the
 * SQL, where the top list and the rank must keep the same order. Forgetting an account uses a
 * connection of its own.
 */
#include "platform/games/local_db.h"

#include <filesystem>

#include "platform/core/log.h"

namespace nl::games {
namespace {

// Run at each open, hence IF NOT EXISTS. The two primary keys are what the ON CONFLICT clauses
// below match against, so they must change together.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS leaderboard_scores ("
    " board TEXT NOT NULL, account TEXT NOT NULL, score INTEGER NOT NULL, time INTEGER NOT NULL,"
    " PRIMARY KEY (board, account));"
    "CREATE TABLE IF NOT EXISTS accounts ("
    " account TEXT PRIMARY KEY NOT NULL, display_name TEXT NOT NULL)";
// A score replaces the account's entry only when it beats it, so a slower run never
// overwrites a record.
constexpr const char* kUpsert =
    "INSERT INTO leaderboard_scores (board, account, score, time) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (board, account) DO UPDATE SET score = excluded.score, time = excluded.time "
    "WHERE excluded.score > leaderboard_scores.score";
// The LEFT JOIN keeps scores whose account has no name row, such as a forgotten one, and gives
// them an empty name. Ordering by account last settles full ties, so the order is the same on each
// call.
constexpr const char* kTop =
    "SELECT s.account, s.score, s.time, COALESCE(a.display_name, '') FROM leaderboard_scores s "
    "LEFT JOIN accounts a ON a.account = s.account WHERE s.board = ?1 "
    "ORDER BY s.score DESC, s.time ASC, s.account ASC LIMIT ?2";
// Selects the same columns in the same order as kTop, because row() reads both by position.
constexpr const char* kMine =
    "SELECT s.account, s.score, s.time, COALESCE(a.display_name, '') FROM leaderboard_scores s "
    "LEFT JOIN accounts a ON a.account = s.account WHERE s.board = ?1 AND s.account = ?2";
// The place of an entry in kTop's order: everyone before it, plus one.
constexpr const char* kRank =
    "SELECT 1 + COUNT(*) FROM leaderboard_scores o, leaderboard_scores m "
    "WHERE m.board = ?1 AND m.account = ?2 AND o.board = ?1 AND (o.score > m.score OR "
    "(o.score = m.score AND (o.time < m.time OR (o.time = m.time AND o.account < m.account))))";
constexpr const char* kName = "SELECT display_name FROM accounts WHERE account = ?1";
constexpr const char* kHasAccounts = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'accounts'";
// Leaves leaderboard_scores alone, so the account's scores are still listed, without a chosen
// name.
constexpr const char* kForget = "DELETE FROM accounts WHERE account = ?1";
// Unlike a score, a new name replaces the old one unconditionally.
constexpr const char* kSetName =
    "INSERT INTO accounts (account, display_name) VALUES (?1, ?2) "
    "ON CONFLICT (account) DO UPDATE SET display_name = excluded.display_name";

// Parameters count from 1. The length is passed because a string_view need not end in a null, and
// SQLITE_TRANSIENT makes SQLite copy the text, so the view may end before the statement does.
void bind_text(sqlite3_stmt* st, int i, std::string_view s) {
  sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Columns count from 0, and NULL reads as empty text. The text is fetched before its length, since
// the fetch may convert the value and change its size.
std::string column_text(sqlite3_stmt* st, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

ScoreEntry row(sqlite3_stmt* st) {
  return {column_text(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2), column_text(st, 3)};
}

// One prepared statement for one call; finalized on every path.
struct Statement {
  // Stays null when preparing fails; the callers test for that, and finalizing null does nothing.
  sqlite3_stmt* st = nullptr;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) st = nullptr;
  }
  ~Statement() { sqlite3_finalize(st); }
  explicit operator bool() const { return st != nullptr; }
};

sqlite3* try_open(const std::string& path) {
  if (path != LocalDb::kMemory) {
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    // An error here is not looked at, because opening the file then fails and reports it.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    // Waits up to 200 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 200);
    if (sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK) return db;
  }
  // SQLite usually hands out a connection even when opening fails, so it has to be closed here as
  // well. Closing null does nothing.
  sqlite3_close(db);
  return nullptr;
}

}  // namespace

std::unique_ptr<LocalDb> LocalDb::open(const std::string& path) {
  sqlite3* db = try_open(path);
  if (!db && path != kMemory) {
    log::warn("leaderboard: cannot use {}; keeping scores in memory this session", path);
    db = try_open(kMemory);
  }
  if (!db) return nullptr;
  // Given the path that was asked for, even when memory stands in for it.
  return std::unique_ptr<LocalDb>(new LocalDb(path, db));
}

LocalDb::~LocalDb() { sqlite3_close(db_); }

// An unknown account and a failed query both give nullopt, while a row with an empty name gives an
// empty string.
std::optional<std::string> LocalDb::display_name(std::string_view account) {
  Statement s(db_, kName);
  if (!s) return std::nullopt;
  bind_text(s.st, 1, account);
  if (sqlite3_step(s.st) == SQLITE_ROW) return column_text(s.st, 0);
  return std::nullopt;
}

bool LocalDb::set_display_name(std::string_view account, std::string_view name) {
  Statement s(db_, kSetName);
  bool ok = false;
  if (s) {
    bind_text(s.st, 1, account);
    bind_text(s.st, 2, name);
    ok = sqlite3_step(s.st) == SQLITE_DONE;
  }
  if (!ok) log::warn("games: the display name could not be kept: {}", sqlite3_errmsg(db_));
  return ok;
}

bool LocalDb::submit(std::string_view board, std::string_view account, std::int64_t score, std::int64_t time) {
  Statement s(db_, kUpsert);
  bool ok = false;
  if (s) {
    bind_text(s.st, 1, board);
    bind_text(s.st, 2, account);
    sqlite3_bind_int64(s.st, 3, score);
    sqlite3_bind_int64(s.st, 4, time);
    // The step also ends in SQLITE_DONE when the WHERE in kUpsert keeps the old record, so a lower
    // score still reports true.
    ok = sqlite3_step(s.st) == SQLITE_DONE;
  }
  if (!ok) log::warn("leaderboard: submission failed: {}", sqlite3_errmsg(db_));
  return ok;
}

std::vector<ScoreEntry> LocalDb::top(std::string_view board, int limit) {
  std::vector<ScoreEntry> out;
  Statement s(db_, kTop);
  if (!s) return out;
  bind_text(s.st, 1, board);
  sqlite3_bind_int(s.st, 2, limit);
  while (sqlite3_step(s.st) == SQLITE_ROW) out.push_back(row(s.st));
  return out;
}

std::optional<ScoreEntry> LocalDb::entry(std::string_view board, std::string_view account) {
  Statement s(db_, kMine);
  if (!s) return std::nullopt;
  bind_text(s.st, 1, board);
  bind_text(s.st, 2, account);
  if (sqlite3_step(s.st) == SQLITE_ROW) return row(s.st);
  return std::nullopt;
}

int LocalDb::rank(std::string_view board, std::string_view account) {
  // kRank counts the entries ahead and adds one, so it would answer 1 for an account with no
  // score. With 300, then 287 set at time 50 and 287 at time 90, the last has two ahead and ranks
  // 3.
  if (!entry(board, account)) return 0;
  Statement s(db_, kRank);
  if (!s) return 0;
  bind_text(s.st, 1, board);
  bind_text(s.st, 2, account);
  return sqlite3_step(s.st) == SQLITE_ROW ? sqlite3_column_int(s.st, 0) : 0;
}

int forget_local_account(const std::string& database_path, std::string_view account) {
  std::error_code ec;
  // A missing file is no error and gives 0, as nothing is stored there; a path that cannot be
  // examined sets ec and gives -1.
  if (database_path == LocalDb::kMemory || !std::filesystem::exists(database_path, ec)) return ec ? -1 : 0;
  sqlite3* db = nullptr;
  // Opened as it is: no tables made, and the other profiles' games may hold it meanwhile.
  if (sqlite3_open_v2(database_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  sqlite3_busy_timeout(db, 2000);
  // Stays -1 until a step proves the outcome, so a failure on the way is reported as one.
  int removed = -1;
  {
    // The inner block finalizes both statements before the close below; sqlite3_close refuses a
    // connection that still has open statements.
    Statement has(db, kHasAccounts);
    const int step = has ? sqlite3_step(has.st) : SQLITE_ERROR;
    if (step == SQLITE_DONE) {
      removed = 0;  // never signed in here: no accounts table
    } else if (step == SQLITE_ROW) {
      Statement del(db, kForget);
      if (del) {
        bind_text(del.st, 1, account);
        // The account is the primary key, so this is 1 when it was there and 0 when it was not.
        if (sqlite3_step(del.st) == SQLITE_DONE) removed = sqlite3_changes(db);
      }
    }
  }
  // The message belongs to the connection, so it is read before the close.
  if (removed < 0) log::warn("games: cannot forget the account {} in {}: {}", account, database_path, sqlite3_errmsg(db));
  sqlite3_close(db);
  return removed;
}

}  // namespace nl::games
