#include "platform/prefs/sqlite_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/profile_file.h"

namespace nl {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
// Marks the file as ours; written at every open, which also proves the file is writable.
constexpr const char* kMarkVersion = "PRAGMA user_version = 1";

const char* kind_name(PrefKind k) {
  switch (k) {
    case PrefKind::int_: return "int";
    case PrefKind::float_: return "float";
    case PrefKind::string_: return "string";
  }
  return "string";
}

bool is_bad_file_code(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string column_bytes(sqlite3_stmt* st, int col) {
  const int n = sqlite3_column_bytes(st, col);
  const void* p = sqlite3_column_type(st, col) == SQLITE_BLOB ? sqlite3_column_blob(st, col)
                                                               : static_cast<const void*>(sqlite3_column_text(st, col));
  return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::string timestamp() {
  char buf[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Missing and empty files are fresh profiles; anything else must start with the header.
bool looks_like_sqlite(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;  // absent, or unreadable: SQLite reports that better
  char header[16] = {};
  const size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  return n == 0 || (n == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0);
}

// A path as a file: URI, for the immutable read of a read-only profile.
std::string file_uri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

struct Stmt {
  sqlite3_stmt* st = nullptr;
  ~Stmt() { sqlite3_finalize(st); }
};

// One read transaction on the database at uri (opened read-only, never merging its log on
// closing) into `into`: the schema check and the rows are one snapshot, whatever a game
// holding the file commits meanwhile. foreign: the file holds tables that are not ours.
bool read_snapshot(const std::string& uri, MemoryPrefsStore& into, bool& foreign, std::string& why,
                   bool (*load)(sqlite3*, MemoryPrefsStore&, std::string&)) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) ==
            SQLITE_OK;
  if (!ok) {
    why = std::string("cannot read it: ") + (db ? sqlite3_errmsg(db) : "cannot open it");
    sqlite3_close_v2(db);
    return false;
  }
  // The last connection to close would merge the log into the file: never this one.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 2000);
  ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  bool has_prefs = false;
  {
    Stmt s;
    if (ok && sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", -1,
                                 &s.st, nullptr) == SQLITE_OK) {
      int rc;
      while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        if (column_bytes(s.st, 0) == "prefs") has_prefs = true;
        else foreign = true;
      }
      ok = rc == SQLITE_DONE;
    } else {
      ok = false;
    }
  }
  if (!ok) {
    why = std::string("cannot read it: ") + sqlite3_errmsg(db);
  } else if (foreign) {
    why = "it holds a foreign schema, not a nitrolane profile";
    ok = false;
  } else if (has_prefs) {
    ok = load(db, into, why);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  return ok;
}

}  // namespace

SqlitePrefsStore::SqlitePrefsStore(std::string path) : SqlitePrefsStore(std::move(path), Options{}) {}

SqlitePrefsStore::SqlitePrefsStore(std::string path, Options options) : path_(std::move(path)), options_(options) {
  // A device, FIFO or folder is never opened, let alone moved aside: it is not ours.
  if (std::string problem = profile_path_problem(path_); !problem.empty()) {
    go_memory(problem);
    return;
  }
  std::string why;
  OpenResult r = open_db(why);
  if (r == OpenResult::bad_file) {
    move_aside(why);
    if (moved_aside_to_.empty()) {
      go_memory("the damaged profile could not be moved aside");
      return;
    }
    r = open_db(why);
  }
  if (r != OpenResult::ok) {
    if (r == OpenResult::cannot_write && cache_.all().empty()) load_read_only();
    go_memory(why);
  }
}

SqlitePrefsStore::~SqlitePrefsStore() { close_db(); }

void SqlitePrefsStore::close_db() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqlitePrefsStore::exec(const char* sql, std::string& why) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    why = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return false;
  }
  return true;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::open_db(std::string& why) {
  close_db();
  cache_.clear();
  std::error_code ec;
  const fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  // Look at the header before SQLite does: given a file that is not a database but sits
  // beside a -wal, SQLite would try to use (and on closing delete) that log.
  if (!looks_like_sqlite(path_)) {
    why = "it is not an SQLite database";
    return OpenResult::bad_file;
  }

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    why = std::string("cannot open it for writing: ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    close_db();
    return OpenResult::cannot_write;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another instance of the game may hold a lock for a moment; never stall a frame for long.
  sqlite3_busy_timeout(db_, 250);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    why = "the file is read-only";
    close_db();
    return OpenResult::cannot_write;
  }

  // The integrity check is the first read of the file, so it also meets a file that is not
  // a database at all.
  {
    Stmt s;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s.st, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        if (!verdict.empty()) verdict += "; ";
        verdict += column_bytes(s.st, 0);
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
      why = sqlite3_errmsg(db_);
      const bool bad = is_bad_file_code(rc);
      close_db();
      if (bad) why = "it is not a readable SQLite database (" + why + ")";
      else why = "cannot read it: " + why;
      return bad ? OpenResult::bad_file : OpenResult::cannot_write;
    }
    if (verdict != "ok") {
      why = "it failed its integrity check (" + verdict.substr(0, 200) + ")";
      close_db();
      return OpenResult::bad_file;
    }
  }

  if (!check_schema(why)) {
    close_db();
    return OpenResult::bad_file;
  }

  std::string ignored;
  exec("PRAGMA journal_mode = WAL", ignored);
  // NORMAL in WAL mode: a commit is in the log before the call returns, so a crash of the
  // game loses nothing; only a power cut may lose the last moments.
  exec("PRAGMA synchronous = NORMAL", ignored);
  if (options_.max_page_count > 0) {
    const std::string sql = "PRAGMA max_page_count = " + std::to_string(options_.max_page_count);
    exec(sql.c_str(), ignored);
  }

  if (!exec(kCreateTable, why)) {
    why = "cannot write it: " + why;
    close_db();
    return OpenResult::cannot_write;
  }
  if (!load_rows(db_, cache_, why)) {
    close_db();
    return OpenResult::cannot_write;
  }
  if (!exec(kMarkVersion, why)) {
    why = "cannot write it: " + why;
    close_db();
    return OpenResult::cannot_write;
  }
  if (sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, kDelete, -1, &delete_, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    close_db();
    return OpenResult::cannot_write;
  }
  return OpenResult::ok;
}

// Ours is a database holding nothing but the prefs table with our three columns; an empty
// database is a fresh profile. Anything else belongs to someone else.
bool SqlitePrefsStore::check_schema(std::string& why) {
  Stmt s;
  if (sqlite3_prepare_v2(db_,
                         "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                         "ORDER BY name",
                         -1, &s.st, nullptr) != SQLITE_OK) {
    why = std::string("cannot read its schema (") + sqlite3_errmsg(db_) + ")";
    return false;
  }
  bool has_prefs = false;
  std::string others;
  while (sqlite3_step(s.st) == SQLITE_ROW) {
    const std::string type = column_bytes(s.st, 0), name = column_bytes(s.st, 1);
    if (type == "table" && name == "prefs") {
      has_prefs = true;
    } else {
      if (!others.empty()) others += ", ";
      others += type + " " + name;
    }
  }
  if (!others.empty()) {
    why = "it holds a foreign schema (" + others.substr(0, 200) + ")";
    return false;
  }
  if (!has_prefs) return true;

  struct Col {
    const char* name;
    const char* type;
    int pk;
  };
  static constexpr Col expected[] = {{"key", "TEXT", 1}, {"type", "TEXT", 0}, {"value", "", 0}};
  Stmt info;
  sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &info.st, nullptr);
  size_t n = 0;
  bool match = true;
  while (sqlite3_step(info.st) == SQLITE_ROW) {
    if (n >= 3) {
      match = false;
      break;
    }
    const Col& c = expected[n++];
    if (column_bytes(info.st, 1) != c.name || column_bytes(info.st, 2) != c.type ||
        sqlite3_column_int(info.st, 3) != 1 || sqlite3_column_int(info.st, 5) != c.pk)
      match = false;
  }
  if (!match || n != 3) {
    why = "its prefs table has a foreign layout";
    return false;
  }
  return true;
}

bool SqlitePrefsStore::load_rows(sqlite3* db, MemoryPrefsStore& into, std::string& why) {
  Stmt s;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s.st, nullptr) != SQLITE_OK) {
    why = std::string("cannot read it: ") + sqlite3_errmsg(db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
    PrefEntry e;
    e.key = column_bytes(s.st, 0);
    const std::string type = column_bytes(s.st, 1);
    const int stored = sqlite3_column_type(s.st, 2);
    // The game writes ints as integers and floats as reals (NaN as the text "nan"); a value
    // of another storage class was damaged outside the game. It reads as absent, and the next
    // save of the key replaces it: say once, at the load, which key it was and what it held.
    const bool readable = type == "int"     ? stored == SQLITE_INTEGER
                          : type == "float" ? stored == SQLITE_FLOAT || stored == SQLITE_INTEGER ||
                                                  (stored == SQLITE_TEXT && column_bytes(s.st, 2) == "nan")
                                            : true;
    if (!readable) {
      const char* as = stored == SQLITE_TEXT ? "the text" : stored == SQLITE_BLOB ? "the bytes" : "the value";
      log::warn("profile key '{}' is stored as {} but holds {} \"{}\": it reads as absent, and the next save of it replaces it",
                printable_pref_text(e.key), type == "int" ? "a whole number" : "a number", as,
                printable_pref_text(column_bytes(s.st, 2)));
      continue;
    }
    if (type == "int") {
      e.kind = PrefKind::int_;
      const sqlite3_int64 v = sqlite3_column_int64(s.st, 2);
      e.i = static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    } else if (type == "float") {
      e.kind = PrefKind::float_;
      if (sqlite3_column_type(s.st, 2) == SQLITE_TEXT && column_bytes(s.st, 2) == "nan")
        e.f = std::nanf("");
      else
        e.f = static_cast<float>(sqlite3_column_double(s.st, 2));
    } else {
      e.kind = PrefKind::string_;
      e.s = column_bytes(s.st, 2);
    }
    into.set(e);
  }
  if (rc != SQLITE_DONE) {
    why = std::string("cannot read it: ") + sqlite3_errmsg(db);
    return false;
  }
  return true;
}

// The file could not be opened for writing: keep what it holds, if it can be read at all.
void SqlitePrefsStore::load_read_only() {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  if (!looks_like_sqlite(path_)) return;
  // Reading a WAL database the ordinary way makes its -wal and -shm, with the database's own
  // (read-only) mode: once the file is writable again those would keep the profile in memory
  // for ever. Without a log holding anything the immutable read is exact and makes nothing;
  // with one, the ordinary read is needed to see it, and whatever side file it made is
  // removed again. In a read-only folder the ordinary read fails, and the immutable one
  // (which then skips the unmerged log) is the best there is.
  const auto size_of = [](const std::string& p) {
    std::error_code e;
    const auto st = fs::symlink_status(p, e);
    return fs::is_regular_file(st) ? static_cast<long long>(fs::file_size(p, e)) : -1LL;
  };
  const bool had_wal = size_of(path_ + "-wal") >= 0, had_shm = size_of(path_ + "-shm") >= 0;
  const std::string immutable = file_uri(path_) + "?immutable=1";
  const bool log_has_content = size_of(path_ + "-wal") > 0;
  for (const std::string& name : log_has_content ? std::vector<std::string>{path_, immutable}
                                                 : std::vector<std::string>{immutable}) {
    sqlite3* db = nullptr;
    std::string why;
    const bool ok = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                    load_rows(db, cache_, why);
    sqlite3_close_v2(db);
    std::error_code e;
    if (!had_wal && size_of(path_ + "-wal") == 0) fs::remove(path_ + "-wal", e);
    if (!had_shm && size_of(path_ + "-shm") >= 0) fs::remove(path_ + "-shm", e);
    if (ok) return;
    cache_.clear();
  }
}

std::unique_ptr<MemoryPrefsStore> SqlitePrefsStore::read_copy(const std::string& path, std::string& why) {
  if (std::string problem = profile_path_problem(path); !problem.empty()) {
    why = problem;
    return nullptr;
  }
  auto copy = std::make_unique<MemoryPrefsStore>();
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    if (ec && ec != std::errc::no_such_file_or_directory) {
      why = "cannot read it: " + ec.message();
      return nullptr;
    }
    return copy;  // no profile yet: a fresh one
  }
  if (::access(path.c_str(), R_OK) != 0) {
    why = std::string("cannot read it: ") + std::strerror(errno);
    return nullptr;
  }
  if (!looks_like_sqlite(path)) {
    why = "it is not an SQLite database";
    return nullptr;
  }
  if (fs::file_size(path, ec) == 0 && !ec) return copy;  // an empty file is a fresh profile

  const auto size_of = [](const std::string& p) {
    std::error_code e;
    const auto s = fs::symlink_status(p, e);
    return fs::is_regular_file(s) ? static_cast<long long>(fs::file_size(p, e)) : -1LL;
  };
  // A log with content beside the file is the holder's latest changes (or a crashed game's,
  // merged at its next open): only the ordinary read sees them, through the shared index that
  // exists beside it too. Without one the main file is all there is and the immutable read is
  // exact and touches nothing, not even a read lock.
  const bool had_wal = size_of(path + "-wal") >= 0, had_shm = size_of(path + "-shm") >= 0;
  const bool through_log = size_of(path + "-wal") > 0;
  // Where the ordinary read cannot be had (a read-only folder without the shared index),
  // the immutable one is the best there is.
  std::vector<std::string> names;
  if (through_log) names.push_back(file_uri(path) + "?mode=ro");
  names.push_back(file_uri(path) + "?immutable=1");
  bool ok = false;
  for (const std::string& name : names) {
    copy->clear();
    bool foreign = false;
    ok = read_snapshot(name, *copy, foreign, why, &SqlitePrefsStore::load_rows);
    if (ok || foreign) break;
  }
  // A log left by a game that ended without merging it was read the ordinary way, which may
  // have made the shared index: whatever this read made, it takes away again.
  std::error_code e;
  if (!had_wal && size_of(path + "-wal") == 0) fs::remove(path + "-wal", e);
  if (!had_shm && size_of(path + "-shm") >= 0) fs::remove(path + "-shm", e);
  if (!ok) return nullptr;
  return copy;
}

void SqlitePrefsStore::move_aside(const std::string& why) {
  close_db();
  if (std::string problem = profile_path_problem(path_); !problem.empty()) {
    log::error("profile {} is unusable ({}) and is not moved aside: {}", path_, why, problem);
    return;
  }
  std::error_code ec;
  const std::string base = path_ + ".bad-" + timestamp();
  std::string target = base;
  for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path_, target, ec);
  if (ec) {
    log::error("profile {} is unusable ({}) and could not be moved aside: {}", path_, why, ec.message());
    return;
  }
  // A stale log or journal must never be replayed into the fresh profile.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code e2;
    if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, target + suffix, e2);
    if (e2) fs::remove(path_ + suffix, e2);
  }
  moved_aside_to_ = target;
  log::error("profile {} is unusable: {}; moved it to {} and started a fresh profile", path_, why, target);
}

void SqlitePrefsStore::go_memory(const std::string& why) {
  close_db();
  if (!memory_reason_.empty()) return;
  memory_reason_ = why.empty() ? "unknown error" : why;
  log::warn("profile {} cannot be written ({}); progress of this session is kept in memory only", path_,
            memory_reason_);
}

void SqlitePrefsStore::write_failed(const char* what, int rc) {
  const std::string why = std::string(what) + " failed: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  go_memory(why);
}

bool SqlitePrefsStore::has_key(std::string_view key) const { return cache_.has_key(key); }

std::optional<PrefEntry> SqlitePrefsStore::get(std::string_view key) const { return cache_.get(key); }

std::vector<PrefEntry> SqlitePrefsStore::all() const { return cache_.all(); }

void SqlitePrefsStore::set(const PrefEntry& entry) {
  // Rewriting what is stored changes nothing on disk: skip the transaction (some game code
  // writes a key every time it checks it).
  if (const PrefEntry* old = cache_.find(entry.key); old && old->kind == entry.kind) {
    const bool same = entry.kind == PrefKind::int_     ? old->i == entry.i
                      : entry.kind == PrefKind::float_ ? std::memcmp(&old->f, &entry.f, sizeof(float)) == 0
                                                       : old->s == entry.s;
    if (same) return;
  }
  cache_.set(entry);
  if (!db_) return;
  sqlite3_stmt* st = upsert_;
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  sqlite3_bind_text(st, 1, entry.key.data(), static_cast<int>(entry.key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, kind_name(entry.kind), -1, SQLITE_STATIC);
  switch (entry.kind) {
    case PrefKind::int_: sqlite3_bind_int64(st, 3, entry.i); break;
    case PrefKind::float_:
      // SQLite turns a NaN into NULL; keep it as a marker text instead.
      if (std::isnan(entry.f)) sqlite3_bind_text(st, 3, "nan", 3, SQLITE_STATIC);
      else sqlite3_bind_double(st, 3, static_cast<double>(entry.f));
      break;
    case PrefKind::string_:
      sqlite3_bind_text(st, 3, entry.s.data(), static_cast<int>(entry.s.size()), SQLITE_TRANSIENT);
      break;
  }
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) write_failed("saving a preference", rc);
}

void SqlitePrefsStore::remove(std::string_view key) {
  cache_.remove(key);
  if (!db_) return;
  sqlite3_reset(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(delete_);
  sqlite3_reset(delete_);
  if (rc != SQLITE_DONE) write_failed("removing a preference", rc);
}

void SqlitePrefsStore::clear() {
  cache_.clear();
  if (!db_) return;
  std::string why;
  if (!exec("DELETE FROM prefs", why)) write_failed("clearing the profile", SQLITE_ERROR);
}

std::string default_profile_path() {
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the base-directory rules say.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    base = fs::path(home && *home ? home : "/tmp") / ".local" / "share";
  }
  return (base / "nitrolane" / "profile.sqlite").string();
}

}  // namespace nl
