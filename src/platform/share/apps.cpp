/*
 * Answers whether an application id has a live desktop entry. query_app checks the id's
 * characters, walks the folders from application_dirs in order, lets find_in look for the entry in
 * each, and has entry_is_live read the first one found. Nothing is cached, so each query reads the
 * environment and the disk again.
 */
#include "platform/share/apps.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace nl::share {
namespace {

constexpr std::size_t kLongestId = 255;
// Bounds the recursion in find_in, where every dash may open another branch: an entry lies at most
// three sub-folders down.
constexpr int kDeepestSubfolder = 3;

bool valid_id(std::string_view id) {
  if (id.empty() || id.size() > kLongestId || id[0] == '.' || id[0] == '-') return false;
  // The cast matters: isalnum is undefined for negative values other than EOF, which bytes above
  // 127 become where char is signed.
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// An entry that exists but says Hidden=true has been removed by the user.
bool entry_is_live(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  bool in_main = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Keys count only inside the main group; a Hidden line under another heading does not remove
      // the app.
      in_main = line == "[Desktop Entry]";
      continue;
    }
    if (in_main && line.rfind("Hidden", 0) == 0) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) {
        std::string v = line.substr(eq + 1);
        while (!v.empty() && v.front() == ' ') v.erase(v.begin());
        if (v == "true") return false;
      }
    }
  }
  return true;
}

// The entry for an id in one folder, also in the sub-folder forms: "a-b-c" may be
// "a/b-c", "a-b/c" or "a/b/c". Empty when this folder has none.
std::filesystem::path find_in(const std::filesystem::path& dir, const std::string& id, int depth) {
  // With an error code the file checks report failure instead of throwing, so an unreadable folder
  // counts as having no entry.
  std::error_code ec;
  auto direct = dir / (id + ".desktop");
  if (std::filesystem::is_regular_file(direct, ec)) return direct;
  if (depth >= kDeepestSubfolder) return {};
  // For "a-b-c" the first dash tries folder "a" with the id "b-c", the second folder "a-b" with
  // "c"; "a/b/c" comes from the recursion in the first case.
  for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
    const auto sub = dir / id.substr(0, dash);
    if (!std::filesystem::is_directory(sub, ec)) continue;
    auto found = find_in(sub, id.substr(dash + 1), depth + 1);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

std::vector<std::filesystem::path> application_dirs() {
  std::vector<std::filesystem::path> out;
  std::string data_home = env("XDG_DATA_HOME");
  if (data_home.empty() || data_home[0] != '/') {
    const std::string home = env("HOME");
    if (!home.empty()) data_home = home + "/.local/share";
  }
  if (!data_home.empty()) out.push_back(std::filesystem::path(data_home) / "applications");
  std::string dirs = env("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  std::stringstream list(dirs);
  std::string d;
  // Empty and relative items are skipped: "/a::b:/c" gives only "/a" and "/c".
  while (std::getline(list, d, ':'))
    if (!d.empty() && d[0] == '/') out.push_back(std::filesystem::path(d) / "applications");
  return out;
}

AppQuery query_app(std::string_view app_id) {
  AppQuery q;
  if (!valid_id(app_id)) {
    q.error = "not an application id: \"" + std::string(app_id.substr(0, 64)) + "\"";
    return q;
  }
  const std::string id(app_id);
  // The first folder with an entry decides: a user's hidden copy removes a system app.
  for (const auto& dir : application_dirs()) {
    const auto found = find_in(dir, id, 0);
    if (!found.empty()) {
      q.installed = entry_is_live(found);
      return q;
    }
  }
  // No folder has the entry: not installed, with an empty error, because the question itself was
  // valid.
  return q;
}

}  // namespace nl::share
