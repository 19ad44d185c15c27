/*
 * Writes log lines to stderr and, while a file is open, to that file with a local time stamp.
 * open_file shifts the older logs up by one number before it starts an empty one. g_mutex guards
 * g_file, so opening, closing and writing cannot overlap.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace nl::log {
namespace {
Level g_level = Level::info;
std::FILE* g_file = nullptr;
std::mutex g_mutex;  // crash handlers may log from another thread's signal

const char* name_of(Level l) {
  switch (l) {
    case Level::trace: return "trace";
    case Level::debug: return "debug";
    case Level::info: return "info";
    case Level::warn: return "warn";
    case Level::error: return "error";
    case Level::off: return "off";
  }
  return "?";
}
}  // namespace

void set_level(Level l) { g_level = l; }
Level level() { return g_level; }

bool parse_level(std::string_view text, Level& out) {
  // Names must match exactly, lower case included; on failure out keeps its value.
  for (Level l : {Level::trace, Level::debug, Level::info, Level::warn, Level::error, Level::off}) {
    if (text == name_of(l)) {
      out = l;
      return true;
    }
  }
  return false;
}

bool open_file(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // Rotate: nitrolane.log.2 -> .3, .1 -> .2, the log -> .1.
  for (int i = 2; i >= 0; --i) {
    const std::string from = i == 0 ? path : path + "." + std::to_string(i);
    const std::string to = path + "." + std::to_string(i + 1);
    // Going from 2 down to 0 frees each target name first; starting with the log itself would
    // overwrite .1 before it had moved to .2. Errors go to ec and do not stop the opening.
    if (fs::exists(from, ec)) fs::rename(from, to, ec);
  }
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = std::fopen(path.c_str(), "w");
  return g_file != nullptr;
}

void close_file() {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

void write(Level l, std::string_view message) {
  std::lock_guard lock(g_mutex);
  // The explicit length is needed because a string_view need not end in a null byte.
  std::fprintf(stderr, "[%s] %.*s\n", name_of(l), static_cast<int>(message.size()), message.data());
  if (g_file) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(g_file, "%s [%s] %.*s\n", stamp, name_of(l), static_cast<int>(message.size()), message.data());
    // Flushed after each line so that the line has left the process's buffer if the program
    // crashes next.
    std::fflush(g_file);
  }
}

}  // namespace nl::log
