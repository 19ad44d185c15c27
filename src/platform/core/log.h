// Logging: to stderr and to the log file the app opens. Messages use "{}" placeholders.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace nl::log {

// The order matters: logf compares levels with <, so each value must rank above the less severe
// ones. off comes last, which makes a threshold of off drop even error.
enum class Level { trace, debug, info, warn, error, off };

void set_level(Level level);
Level level();
bool parse_level(std::string_view text, Level& out);
// Opens the rotating log file (keeps three older copies). Safe to skip: then stderr only.
bool open_file(const std::string& path);
void close_file();
// Does no level check of its own; a direct call is written whatever the threshold.
void write(Level level, std::string_view message);

namespace detail {
// Ends the recursion when no values are left, so spare placeholders are printed as they stand: "a
// {} b {}" with 1 gives "a 1 b {}".
inline void format_into(std::ostringstream& out, std::string_view fmt) { out << fmt; }
template <typename T, typename... Rest>
void format_into(std::ostringstream& out, std::string_view fmt, const T& value, const Rest&... rest) {
  const auto pos = fmt.find("{}");
  // With no placeholder left, the remaining values are dropped.
  if (pos == std::string_view::npos) {
    out << fmt;
    return;
  }
  out << fmt.substr(0, pos) << value;
  // Only the rest of fmt is searched, so a "{}" inside a printed value is not filled in.
  format_into(out, fmt.substr(pos + 2), rest...);
}
}  // namespace detail

template <typename... Args>
std::string format(std::string_view fmt, const Args&... args) {
  std::ostringstream out;
  detail::format_into(out, fmt, args...);
  return out.str();
}

template <typename... Args>
void logf(Level lvl, std::string_view fmt, const Args&... args) {
  // Checked before formatting, so a suppressed message costs no string building.
  if (lvl < level()) return;
  write(lvl, format(fmt, args...));
}

template <typename... Args> void trace(std::string_view f, const Args&... a) { logf(Level::trace, f, a...); }
template <typename... Args> void debug(std::string_view f, const Args&... a) { logf(Level::debug, f, a...); }
template <typename... Args> void info(std::string_view f, const Args&... a) { logf(Level::info, f, a...); }
template <typename... Args> void warn(std::string_view f, const Args&... a) { logf(Level::warn, f, a...); }
template <typename... Args> void error(std::string_view f, const Args&... a) { logf(Level::error, f, a...); }

}  // namespace nl::log
