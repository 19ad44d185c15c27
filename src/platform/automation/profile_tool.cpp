#include "platform/automation/profile_tool.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/games/games.h"
#include "platform/prefs/profile_file.h"
#include "platform/prefs/sqlite_store.h"

namespace nl {
namespace {

namespace fs = std::filesystem;

const char* kind_name(PrefKind k) {
  switch (k) {
    case PrefKind::int_: return "int";
    case PrefKind::float_: return "float";
    case PrefKind::string_: return "string";
  }
  return "?";
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one (overlong
// forms, surrogates and code points past U+10FFFF included).
size_t utf8_sequence(const std::string& s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = b(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned cp = 0;
  if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  static constexpr unsigned kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8_sequence(s, i);
    if (!n) return false;
    i += n;
  }
  return true;
}

// A JSON string literal. Valid UTF-8 passes through; any other byte becomes \u00XX.
void json_string(std::ostream& out, const std::string& s) {
  out << '"';
  char buf[8];
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = utf8_sequence(s, i);
    if (n > 1) {
      out.write(s.data() + i, static_cast<std::streamsize>(n));
      i += n;
      continue;
    }
    ++i;
    switch (c) {
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '\n': out << "\\n"; break;
      case '\r': out << "\\r"; break;
      case '\t': out << "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out << buf;
        } else {
          out << static_cast<char>(c);
        }
    }
  }
  out << '"';
}

void json_float(std::ostream& out, float f) {
  if (std::isnan(f)) {
    out << "\"nan\"";
  } else if (std::isinf(f)) {
    out << (f > 0 ? "\"inf\"" : "\"-inf\"");
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    out << buf;
  }
}

std::string hex_of(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string h;
  h.reserve(s.size() * 2);
  for (unsigned char c : s) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

std::string stamp_now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

// A private folder that goes away with this object.
struct TempDir {
  std::string path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "nitrolane-dump-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Quiets the store's own log lines while the dump reads a copy (the dump reports itself).
struct QuietLog {
  log::Level was = log::level();
  QuietLog() { log::set_level(log::Level::off); }
  ~QuietLog() { log::set_level(was); }
};

}  // namespace

std::string profile_json(const std::string& path, const std::vector<PrefEntry>& entries) {
  std::ostringstream out;
  out << "{\n  \"path\": ";
  json_string(out, path);
  out << ",\n  \"keys\": {";
  bool first = true;
  for (const PrefEntry& e : entries) {
    out << (first ? "\n    " : ",\n    ");
    first = false;
    json_string(out, e.key);
    out << ": {\"kind\": \"" << kind_name(e.kind) << "\", \"value\": ";
    switch (e.kind) {
      case PrefKind::int_: out << e.i; break;
      case PrefKind::float_: json_float(out, e.f); break;
      case PrefKind::string_:
        json_string(out, e.s);
        if (!valid_utf8(e.s)) out << ", \"bytes\": \"" << hex_of(e.s) << '"';
        break;
    }
    out << '}';
  }
  out << (first ? "}\n}\n" : "\n  }\n}\n");
  return out.str();
}

int profile_dump(const std::string& path, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // Access denied is not "no profile": the player's progress may well be there.
  if (const std::string problem = profile_path_problem(path); !problem.empty()) {
    err << problem << "\n";
    return 1;
  }
  if (!exists(path)) {
    err << "no profile at " << path << " (the game makes one at its first start)\n";
    return 1;
  }
  if (!fs::is_regular_file(path, ec)) {
    err << path << " is not a profile file\n";
    return 1;
  }
  TempDir tmp;
  if (tmp.path.empty()) {
    err << "cannot make a temporary folder to read the profile in\n";
    return 1;
  }
  // A copy, so that reading (which may replay the write-ahead log) never changes the player's
  // file, and a damaged one is judged without being moved.
  const std::string copy = tmp.path + "/profile.sqlite";
  fs::copy_file(path, copy, ec);
  if (ec) {
    err << "cannot read " << path << ": " << ec.message() << "\n";
    return 1;
  }
  if (exists(path + "-wal")) {
    fs::copy_file(path + "-wal", copy + "-wal", ec);
    if (ec) {
      err << "cannot read " << path << "-wal: " << ec.message() << "\n";
      return 1;
    }
  }
  std::vector<PrefEntry> entries;
  {
    QuietLog quiet;
    SqlitePrefsStore store(copy);
    if (!store.moved_aside_to().empty()) {
      err << path << " is not a usable profile: the game would move it aside and start a fresh one\n";
      return 1;
    }
    entries = store.all();
  }
  out << profile_json(path, entries);
  out.flush();
  return 0;
}

int profile_reset(const std::string& path, bool yes, std::istream& in, std::ostream& out, std::ostream& err) {
  // Only a regular file is ever moved: a device, FIFO or folder named as the profile is not
  // ours to rename, and a folder that cannot be read may still hold the player's progress.
  for (const char* side : {"", "-wal", "-shm"}) {
    if (const std::string problem = profile_path_problem(path + side); !problem.empty()) {
      err << problem << "; nothing was moved\n";
      return 1;
    }
  }
  if (!exists(path)) {
    out << "no profile at " << path << ": nothing to move\n";
    return 0;
  }
  // A game playing on the profile would keep writing into the moved file: refuse while one
  // holds it, and hold it ourselves while moving, so none starts half way.
  ProfileLock lock;
  const ProfileLock::Result locked = lock.acquire(path);
  if (locked == ProfileLock::Result::in_use) {
    err << lock.in_use_message(path) << "; quit it first. Nothing was moved\n";
    return 1;
  }
  if (locked == ProfileLock::Result::failed) {
    err << lock.error() << "; nothing was moved\n";
    return 1;
  }
  std::string target = path + ".reset-" + stamp_now();
  for (int n = 2; exists(target) || exists(target + "-wal"); ++n) target = path + ".reset-" + stamp_now() + "-" + std::to_string(n);
  if (!yes) {
    out << "Move the profile " << path << " aside as " << target
        << "?\nMoney, cars, progress and the driver name start over at the next start. [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) answer.clear();
    while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r')) answer.pop_back();
    if (answer != "y" && answer != "Y" && answer != "yes" && answer != "Yes" && answer != "YES") {
      out << (answer.empty() && in.eof() ? "\n" : "") << "left as it was\n";
      return 1;
    }
  }
  // The log and its index first: a database moved without them would lose what they hold,
  // and a fresh database must not meet a stale log.
  std::error_code ec;
  std::vector<std::string> moved;
  for (const char* side : {"-wal", "-shm"}) {
    if (!exists(path + side)) continue;
    fs::rename(path + side, target + side, ec);
    if (ec) break;
    moved.push_back(side);
  }
  if (!ec) fs::rename(path, target, ec);
  if (ec) {
    std::error_code back;
    for (const std::string& side : moved) fs::rename(target + side, path + side, back);
    err << "cannot move " << path << " aside: " << ec.message() << "\n";
    return 1;
  }
  out << "moved the profile to " << target << "; the next start begins a fresh one\n";
  // The driver name of this profile goes too (its next start asks for one), from the game
  // services' file the folder's profiles share: only this profile's account, never the file.
  const std::string games_db = games::leaderboard_path_for(path);
  const std::string account = games::account_for_profile(path);
  const int forgot = games::forget_local_account(games_db, account);
  if (forgot > 0) out << "forgot the driver name of " << account << " in " << games_db << "\n";
  if (forgot < 0) err << "cannot forget the driver name of " << account << " in " << games_db << "\n";
  return 0;
}

}  // namespace nl
