// The profile on disk: one SQLite database with one table,
//   prefs(key TEXT PRIMARY KEY NOT NULL,
//         type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL)
// in WAL mode. Every set or remove is one transaction, committed before the call returns,
// so a crash of the game right after a write loses nothing. Values are bound, never
// spliced into SQL, and keys and texts are stored with their exact bytes (any UTF-8,
// embedded NULs, any length).
//
// The whole table is also held in memory: reads never touch the disk, so game code may
// read in its frame steps.
//
// Opening never fails and never throws:
//  - a path that is not a regular file (a device, FIFO, folder: profile_file.h) is left
//    untouched, unopened, and the game goes on in memory;
//  - a file that is not SQLite, fails its integrity check or holds some other schema is
//    moved aside as "<path>.bad-YYYYmmdd-HHMMSS" (with its -wal/-shm), the reason is
//    logged, and a fresh profile starts;
//  - when the profile cannot be written (read-only file or folder, full disk, locked by
//    another process), whatever could be read is kept and the game goes on in memory;
//    this is logged once and persistent() turns false.
//  - a read-only profile is read without making -wal/-shm files beside it, so it opens for
//    writing again once it is writable.
// One game process owns the file (the application holds its ProfileLock, profile_file.h);
// changes made by another program while the game runs are not seen.
//
// read_copy() reads a profile without opening it for writing, for a game that plays on a
// copy (--memory-profile) while another game may hold it: see there.
#pragma once

#include <memory>
#include <string>

#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nl {

class SqlitePrefsStore final : public PrefsStore {
 public:
  struct Options {
    // Caps the database at this many pages (0: no cap). Lets tests meet a full disk for real.
    int max_page_count = 0;
  };

  explicit SqlitePrefsStore(std::string path);
  SqlitePrefsStore(std::string path, Options options);
  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  bool has_key(std::string_view key) const override;
  std::optional<PrefEntry> get(std::string_view key) const override;
  const PrefEntry* find(std::string_view key) const override { return cache_.find(key); }
  void set(const PrefEntry& entry) override;
  void remove(std::string_view key) override;
  void clear() override;
  std::vector<PrefEntry> all() const override;
  bool persistent() const override { return db_ != nullptr; }

  // The entries of the profile at path, read as one consistent snapshot without writing to
  // it: nothing is opened for writing, no side file (-wal, -shm, lock) is made beside it and
  // no checkpoint runs, so a game holding the profile goes on undisturbed. While a game holds
  // it (its log beside it holds the latest changes) the read goes through SQLite's shared
  // index of that log, as any reader would; otherwise the file is read as immutable. A path
  // where nothing exists yet is an empty profile. nullptr, and why, when it cannot be read:
  // not a regular file, access denied, not a profile, damaged.
  static std::unique_ptr<MemoryPrefsStore> read_copy(const std::string& path, std::string& why);

  const std::string& path() const { return path_; }
  // Where a bad file was moved on opening ("" when nothing was moved).
  const std::string& moved_aside_to() const { return moved_aside_to_; }
  // Why the store went on in memory ("" while it writes to disk).
  const std::string& memory_reason() const { return memory_reason_; }

 private:
  enum class OpenResult { ok, bad_file, cannot_write };
  OpenResult open_db(std::string& why);
  bool check_schema(std::string& why);
  static bool load_rows(sqlite3* db, MemoryPrefsStore& into, std::string& why);
  void load_read_only();
  void move_aside(const std::string& why);
  void go_memory(const std::string& why);
  void close_db();
  bool exec(const char* sql, std::string& why);
  void write_failed(const char* what, int rc);

  std::string path_;
  Options options_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  MemoryPrefsStore cache_;
  std::string moved_aside_to_;
  std::string memory_reason_;
};

// $XDG_DATA_HOME/nitrolane/profile.sqlite, or ~/.local/share/nitrolane/profile.sqlite.
std::string default_profile_path();

}  // namespace nl
