/*
 * Picks one data folder per process and reads the game's files from it. choose_data_dir works only
 * from its arguments and the disk; choice() feeds it the real environment, executable path and
 * compiled-in layout, then keeps the result. Paths, reads and error messages all go through that
 * result, so they agree on the folder. A failed check in read_data_file passes through
 * data_file_damaged to fatal_start_error, which ends the process.
 */
#include "platform/core/data_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "install_dirs.h"
#include "platform/core/log.h"

namespace nl {
namespace fs = std::filesystem;

namespace {

// A link that cannot be read gives an empty string, and choose_data_dir then skips both candidates
// that depend on the executable.
std::string executable_path() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

// Compares whole path elements, not characters: /a/build/bin/x is inside /a/build, but /a/build2/x
// is not. A folder does not count as inside itself.
bool is_inside(const fs::path& child, const fs::path& dir) {
  std::error_code ec;
  const fs::path c = fs::weakly_canonical(child, ec);
  if (ec) return false;
  const fs::path d = fs::weakly_canonical(dir, ec);
  if (ec || d.empty()) return false;
  auto ci = c.begin();
  for (auto di = d.begin(); di != d.end(); ++di, ++ci) {
    if (di->empty()) continue;  // a trailing separator
    if (ci == c.end() || *ci != *di) return false;
  }
  return ci != c.end();
}

bool is_dir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The local static makes the lookup run once even if threads race to the first call, so later
// changes to the environment variable have no effect.
const DataDirChoice& choice() {
  static const DataDirChoice c = [] {
    const char* env = std::getenv("NITROLANE_DATA_DIR");
    DataDirChoice r = choose_data_dir(env ? env : "", executable_path(), compiled_data_layout());
    if (!r.dir.empty()) log::info("data: {}", r.dir);
    return r;
  }();
  return c;
}

std::string where_looked() {
  const DataDirChoice& c = choice();
  if (!c.dir.empty()) return "";
  std::string out = " (looked in";
  for (size_t i = 0; i < c.tried.size(); ++i) out += (i ? ", " : ": ") + c.tried[i];
  return out + "; set NITROLANE_DATA_DIR to the folder that holds content/ and i18n/)";
}

}  // namespace

DataDirLayout compiled_data_layout() { return {build::data_dir_from_bin, build::build_dir, build::source_data_dir}; }

// Each candidate goes into tried before it is tested, so a failed lookup can still list it.
DataDirChoice choose_data_dir(const std::string& override_dir, const std::string& executable,
                              const DataDirLayout& layout) {
  DataDirChoice r;
  // An override is taken as given, existing or not: the player asked for that folder, and a
  // missing file then names a path under it rather than one they did not choose.
  if (!override_dir.empty()) {
    r.tried.push_back(override_dir + " ($NITROLANE_DATA_DIR)");
    r.dir = override_dir;
    return r;
  }
  if (!executable.empty() && !layout.data_from_bin.empty()) {
    // With "../share/nitrolane", /opt/g/bin/game gives /opt/g/share/nitrolane; the ".." is folded
    // as text, without touching the disk.
    const fs::path installed = (fs::path(executable).parent_path() / layout.data_from_bin).lexically_normal();
    r.tried.push_back(installed.string());
    if (is_dir(installed)) {
      r.dir = installed.string();
      return r;
    }
  }
  if (!executable.empty() && !layout.build_dir.empty() && !layout.source_data.empty() &&
      is_inside(executable, layout.build_dir)) {
    r.tried.push_back(layout.source_data + " (the source tree)");
    if (is_dir(layout.source_data)) r.dir = layout.source_data;
  }
  return r;
}

const std::string& data_dir() { return choice().dir; }

std::string data_path(std::string_view relative) {
  const std::string& dir = data_dir();
  if (dir.empty()) return std::string(relative);
  return (fs::path(dir) / fs::path(relative)).string();
}

std::string read_data_file(std::string_view relative) {
  const std::string path = data_path(relative);
  if (data_dir().empty()) data_file_damaged(path, "no data folder was found");
  std::error_code ec;
  if (!fs::exists(path, ec)) data_file_damaged(path, "the file is missing");
  // Opening a folder for reading can succeed on Linux, so it is ruled out before the stream is
  // made.
  if (fs::is_directory(path, ec)) data_file_damaged(path, "it is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) data_file_damaged(path, "the file cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) data_file_damaged(path, "the file cannot be read");
  if (text.str().empty()) data_file_damaged(path, "the file is empty");
  return text.str();
}

void data_file_damaged(const std::string& path, std::string_view problem) {
  fatal_start_error("cannot load the game data file " + path + ": " + std::string(problem) + where_looked());
}

void fatal_start_error(std::string_view message) {
  // Straight out, without running destructors: this can be called from deep inside a scene
  // build, where unwinding half-made objects helps nobody. The profile is written through on
  // every change, so nothing of the player's is lost.
  log::write(log::Level::error, message);
  // _Exit neither flushes nor closes streams, so the error line is pushed out by hand first.
  log::close_file();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace nl
