#include "platform/games/games.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/sqlite_store.h"

namespace nl::games {
namespace {

constexpr const char* kMemory = ":memory:";

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS leaderboard_scores ("
    " board TEXT NOT NULL, account TEXT NOT NULL, score INTEGER NOT NULL, time INTEGER NOT NULL,"
    " PRIMARY KEY (board, account))";
// A score replaces the account's entry only when it beats it, so a slower run never
// overwrites a record.
constexpr const char* kUpsert =
    "INSERT INTO leaderboard_scores (board, account, score, time) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (board, account) DO UPDATE SET score = excluded.score, time = excluded.time "
    "WHERE excluded.score > leaderboard_scores.score";
constexpr const char* kTop =
    "SELECT account, score, time FROM leaderboard_scores WHERE board = ?1 "
    "ORDER BY score DESC, time ASC, account ASC LIMIT ?2";
constexpr const char* kMine = "SELECT account, score, time FROM leaderboard_scores WHERE board = ?1 AND account = ?2";

void bind_text(sqlite3_stmt* st, int i, std::string_view s) {
  sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

std::string column_text(sqlite3_stmt* st, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

class LocalBackend final : public Backend {
 public:
  LocalBackend(std::string path, std::string account) : fixed_path_(std::move(path)), account_(std::move(account)) {
    if (account_.empty()) account_ = local_account_name();
  }
  ~LocalBackend() override { close(); }

  void sign_in(bool, std::function<void(bool)> on_done) override {
    signed_in_ = true;
    if (on_done) on_done(true);
  }
  void sign_out() override { signed_in_ = false; }
  bool is_signed_in() const override { return signed_in_; }
  std::string account_name() const override { return signed_in_ ? account_ : std::string(); }

  void submit_score(std::string_view board, std::int64_t score, std::function<void(bool)> on_done) override {
    bool ok = false;
    if (signed_in_ && open()) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db_, kUpsert, -1, &st, nullptr) == SQLITE_OK) {
        bind_text(st, 1, board);
        bind_text(st, 2, account_);
        sqlite3_bind_int64(st, 3, score);
        sqlite3_bind_int64(st, 4, static_cast<std::int64_t>(std::time(nullptr)));
        ok = sqlite3_step(st) == SQLITE_DONE;
      }
      if (!ok) log::warn("leaderboard: submission failed: {}", sqlite3_errmsg(db_));
      sqlite3_finalize(st);
    }
    if (on_done) on_done(ok);
  }

  std::vector<ScoreEntry> top_scores(std::string_view board, int limit) override {
    std::vector<ScoreEntry> out;
    if (limit <= 0 || !open()) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, kTop, -1, &st, nullptr) == SQLITE_OK) {
      bind_text(st, 1, board);
      sqlite3_bind_int(st, 2, limit);
      while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back({column_text(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)});
    }
    sqlite3_finalize(st);
    return out;
  }

  std::optional<ScoreEntry> mine(std::string_view board) {
    if (!signed_in_ || !open()) return std::nullopt;
    std::optional<ScoreEntry> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, kMine, -1, &st, nullptr) == SQLITE_OK) {
      bind_text(st, 1, board);
      bind_text(st, 2, account_);
      if (sqlite3_step(st) == SQLITE_ROW)
        out = ScoreEntry{column_text(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)};
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  // The database to use now: a fixed one, or the one that goes with the current profile.
  std::string wanted_path(const PrefsStore*& store) const {
    store = &Prefs::store();
    if (!fixed_path_.empty()) return fixed_path_;
    if (const auto* disk = dynamic_cast<const SqlitePrefsStore*>(store); disk && disk->persistent())
      return leaderboard_path_for(disk->path());
    return kMemory;
  }

  bool open() {
    const PrefsStore* store = nullptr;
    const std::string path = wanted_path(store);
    // A new profile store (tests and scenarios swap them) brings its own leaderboards.
    if (db_ && path == path_ && (path != kMemory || store == store_)) return true;
    close();
    path_ = path;
    store_ = store;
    if (try_open(path)) return true;
    if (path != kMemory) {
      log::warn("leaderboard: cannot use {}; keeping scores in memory this session", path);
      close();
      if (try_open(kMemory)) return true;
    }
    close();
    return false;
  }

  bool try_open(const std::string& path) {
    if (path != kMemory) {
      std::error_code ec;
      const auto dir = std::filesystem::path(path).parent_path();
      if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      return false;
    sqlite3_busy_timeout(db_, 200);
    return sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  void close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  std::string fixed_path_;
  std::string account_;
  bool signed_in_ = false;
  sqlite3* db_ = nullptr;
  std::string path_;
  const PrefsStore* store_ = nullptr;
};

std::unique_ptr<Backend>& current() {
  static std::unique_ptr<Backend> b;
  if (!b) b = make_local_backend();
  return b;
}

}  // namespace

std::unique_ptr<Backend> make_local_backend(std::string database_path, std::string account) {
  return std::make_unique<LocalBackend>(std::move(database_path), std::move(account));
}

std::string local_account_name() {
  // The password database first: $USER can be anything the environment says.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::string buf(static_cast<size_t>(size), '\0');
  passwd pw{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name &&
      result->pw_name[0])
    return result->pw_name;
  if (const char* user = std::getenv("USER"); user && user[0]) return user;
  return "player";
}

std::string leaderboard_path_for(const std::string& profile_path) {
  std::filesystem::path p(profile_path);
  return (p.parent_path() / (p.stem().string() + ".games.sqlite")).string();
}

void set_backend(std::unique_ptr<Backend> b) { current() = b ? std::move(b) : make_local_backend(); }
Backend& backend() { return *current(); }

void sign_in(bool interactive, std::function<void(bool)> on_done) { backend().sign_in(interactive, std::move(on_done)); }
void sign_out() { backend().sign_out(); }
bool is_signed_in() { return backend().is_signed_in(); }
std::string account_name() { return backend().account_name(); }

void submit_score(std::string_view board, std::int64_t score, std::function<void(bool)> on_done) {
  if (!backend().is_signed_in()) {
    if (on_done) on_done(false);
    return;
  }
  backend().submit_score(board, score, std::move(on_done));
}

std::vector<ScoreEntry> top_scores(std::string_view board, int limit) { return backend().top_scores(board, limit); }

std::optional<ScoreEntry> my_best(std::string_view board) {
  if (auto* local = dynamic_cast<LocalBackend*>(&backend())) return local->mine(board);
  const std::string me = account_name();
  if (me.empty()) return std::nullopt;
  for (auto& e : backend().top_scores(board, 1000))
    if (e.account == me) return e;
  return std::nullopt;
}

void reset() { current() = make_local_backend(); }

}  // namespace nl::games
