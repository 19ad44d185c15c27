// The local game services' database: accounts (id, display name) and each account's best
// per leaderboard. Internal to platform/games.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/games/games.h"

namespace nl::games {

class LocalDb {
 public:
  static constexpr const char* kMemory = ":memory:";
  // Opens (creating folders and tables as needed) the database at path. A place that cannot
  // be used falls back to memory for this session, with a warning; null only if even that fails.
  static std::unique_ptr<LocalDb> open(const std::string& path);
  ~LocalDb();
  LocalDb(const LocalDb&) = delete;
  LocalDb& operator=(const LocalDb&) = delete;

  const std::string& path() const { return path_; }  // the path asked for

  std::optional<std::string> display_name(std::string_view account);
  bool set_display_name(std::string_view account, std::string_view name);
  bool submit(std::string_view board, std::string_view account, std::int64_t score, std::int64_t time);
  std::vector<ScoreEntry> top(std::string_view board, int limit);
  std::optional<ScoreEntry> entry(std::string_view board, std::string_view account);
  int rank(std::string_view board, std::string_view account);

 private:
  LocalDb(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}
  std::string path_;
  sqlite3* db_ = nullptr;
};

}  // namespace nl::games
