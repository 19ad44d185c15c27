/*
 * Turns the program's arguments into an AppOptions value or a one-line error, and builds the help
 * and version texts. The table in specs() drives both parsing and help: a row holds an option's
 * names, its help and a function that checks a value and stores it. The parser joins that table
 * with the game's own options, matches the words against it from left to right and stops at the
 * first error. Checks on combinations run last, so they do not depend on the order typed. The
 * functions return their results and leave printing and exiting to the caller.
 */
#include "platform/app/cli.h"

#include <charconv>
#include <functional>
#include <sstream>

#include "build_settings.h"
#include "platform/core/printable.h"
#include "platform/net/rival_link.h"

namespace nl {
namespace {

// One row of the engine's option table. The parser reads the names and arg to find a row and
// decide whether it takes a value, then hands the value to apply; usage_text prints the same row.
struct OptionSpec {
  const char* long_name;
  char short_name;  // 0: none
  // A leading '[' has a meaning for the parser, not just for the help: it marks a value that may
  // be left out.
  const char* arg;  // nullptr: a flag
  const char* help;
  // Kept out of the help and of prefix matching, so a hidden option works only when its full name
  // is typed.
  bool hidden;
  // The text leaves out the option's name, because the parser puts it in front: "expects a path"
  // becomes "--profile expects a path". An empty text means the value was accepted.
  std::function<std::string(AppOptions&, const std::string&)> apply;  // returns an error text
};

// Reads all of s as one number. from_chars skips no spaces, takes no leading '+' and takes a minus
// only for signed types, so " 5", "+5" and, for the unsigned seed, "-1" are refused.
template <typename T>
bool parse_number(const std::string& s, T& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  // Both tests are needed: for "12x" the conversion succeeds but stops at the x. By then out
  // already holds 12, so its content counts only when the result is true.
  return r.ec == std::errc() && r.ptr == end;
}

// Parses v and stores it only when it lies in lo to hi, both included; otherwise out keeps its old
// value and the error names the range. For --fps 0 the text is "expects frames per second from 1
// to 1000, not '0'".
std::string int_in(const std::string& v, int lo, int hi, int& out, const char* what) {
  long n = 0;
  if (!parse_number(v, n) || n < lo || n > hi)
    return std::string("expects ") + what + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not '" + v + "'";
  // The range check above has put n between two ints, so the narrowing loses nothing.
  out = static_cast<int>(n);
  return {};
}

// A value that must not be empty (a file or a path), stored as given.
std::string text_in(const std::string& v, std::string& out, const char* what) {
  // Because empty text is refused here, an empty script, record or replay in AppOptions reliably
  // means the option was not given; check_tool_options depends on that.
  if (v.empty()) return std::string("expects ") + what;
  out = v;
  return {};
}

// Built on the first call and kept for the rest of the run, so the pointers the parser takes to
// its rows stay valid. Row order is also the order of the help and of the names listed for an
// ambiguous prefix.
const std::vector<OptionSpec>& specs() {
  static const std::vector<OptionSpec> s = {
      {"help", 'h', nullptr, "show this help and exit", false,
       [](AppOptions& o, const std::string&) { o.help = true; return std::string(); }},
      {"version", 'v', nullptr, "show the version and exit", false,
       [](AppOptions& o, const std::string&) { o.version = true; return std::string(); }},
      {"headless", 0, nullptr, "run without a window or sound, on a virtual clock", false,
       [](AppOptions& o, const std::string&) { o.headless = true; return std::string(); }},
      {"script", 0, "FILE", "run a scenario and exit with its verdict (headless; the profile\n                            stays in memory unless --profile is given)", false,
       [](AppOptions& o, const std::string& v) {
         std::string error = text_in(v, o.script, "a file name");
         // A scenario implies headless, but only once its file name has been accepted.
         if (error.empty()) o.headless = true;
         return error;
       }},
      {"seed", 0, "N", "seed of the random generator (default 1)", false,
       [](AppOptions& o, const std::string& v) {
         if (!parse_number(v, o.seed)) return "expects a whole number from 0 to 18446744073709551615, not '" + v + "'";
         // The flag tells a typed "--seed 1" from the default, which has the same value.
         o.seed_given = true;
         return std::string();
       }},
      {"profile", 0, "PATH", "use this profile database instead of the default one", false,
       [](AppOptions& o, const std::string& v) { return text_in(v, o.profile, "a path"); }},
      {"memory-profile", 0, nullptr, "play on a copy of the profile: nothing is written to disk", false,
       [](AppOptions& o, const std::string&) { o.memory_profile = true; return std::string(); }},
      {"fps", 0, "N", "frames per second of the headless virtual clock (default 60)", false,
       [](AppOptions& o, const std::string& v) { return int_in(v, 1, 1000, o.fps, "frames per second"); }},
      {"scene", 0, "N", "start at scene N instead of the boot scene", false,
       [](AppOptions& o, const std::string& v) {
         int n = 0;
         auto e = int_in(v, 0, 1000000, n, "a scene number");
         // Parsed into a local first, so the optional is filled only by a valid number, and scene
         // 0 stays distinct from no --scene at all.
         if (e.empty()) o.scene = n;
         return e;
       }},
      {"frames", 0, "N", "stop after N frames", false,
       [](AppOptions& o, const std::string& v) {
         long n = 0;
         // Zero is accepted and is not the same as leaving the option out, which keeps the
         // optional empty.
         if (!parse_number(v, n) || n < 0) return "expects a number of frames, not '" + v + "'";
         o.frames = n;
         return std::string();
       }},
      {"fullscreen", 'f', nullptr, "fullscreen for this run (the stored setting stays)", false,
       [](AppOptions& o, const std::string&) {
         o.fullscreen = o.fullscreen_given = true;
         return std::string();
       }},
      {"windowed", 'w', nullptr, "a window for this run (the stored setting stays)", false,
       [](AppOptions& o, const std::string&) {
         o.fullscreen = false;
         // Both this and --fullscreen set the given flag, so false here is a real choice and not
         // just the default. With "-f -w" the later one wins.
         o.fullscreen_given = true;
         return std::string();
       }},
      {"size", 's', "WxH", "window size for this run (default: the stored one, 1280x720)", false,
       [](AppOptions& o, const std::string& v) {
         const auto x = v.find_first_of("xX");
         int w = 0, h = 0;
         // The npos test must come first, since x + 1 would wrap to 0 without a separator.
         // "1280x720" splits at index 4 into "1280" and "720"; "x720" fails on its empty left
         // part, and "1280x720x2" fails because "720x2" is not wholly a number.
         if (x == std::string::npos || !parse_number(v.substr(0, x), w) || !parse_number(v.substr(x + 1), h) ||
             w < 160 || h < 120 || w > 16384 || h > 16384)
           return "expects WIDTHxHEIGHT in pixels (from 160x120 to 16384x16384), not '" + v + "'";
         // Width and height are stored together after all the checks, so a bad height never leaves
         // a new width behind.
         o.width = w;
         o.height = h;
         o.size_given = true;
         return std::string();
       }},
      {"log-level", 0, "LEVEL", "trace, debug, info (default), warn, error or off", false,
       [](AppOptions& o, const std::string& v) {
         if (!log::parse_level(v, o.log_level))
           return "expects one of trace, debug, info, warn, error, off, not '" + v + "'";
         o.log_level_given = true;
         return std::string();
       }},
      {"no-vsync", 0, nullptr, "do not wait for the display's refresh", false,
       [](AppOptions& o, const std::string&) {
         o.vsync = false;
         o.vsync_given = true;
         return std::string();
       }},
      {"fps-cap", 0, "N", "frame-rate cap for this run (default: the stored one, 60)", false,
       [](AppOptions& o, const std::string& v) {
         o.fps_cap_given = true;
         return int_in(v, 0, 1000, o.fps_cap, "frames per second");
       }},
      {"mute", 0, nullptr, "no sound", false,
       [](AppOptions& o, const std::string&) { o.mute = true; return std::string(); }},
      {"no-ads", 0, nullptr, "no adverts (video rewards are then unavailable)", false,
       [](AppOptions& o, const std::string&) { o.no_ads = true; return std::string(); }},
      {"rival-host", 0, "HOST[:PORT]", "look for a rival race opponent at this host instead of the local\n                            network (headless runs: loopback addresses only)", false,
       [](AppOptions& o, const std::string& v) {
         // The parse serves only as a check here; the value is kept as typed text.
         if (!net::parse_endpoint(v))
           return "expects HOST, HOST:PORT or [IPv6]:PORT (a name or an address, a port from 1 to 65535), not '" +
                  v + "'";
         o.rival_host = v;
         return std::string();
       }},
      {"test-scenes", 0, nullptr, "register the harness's test scenes", true,
       [](AppOptions& o, const std::string&) { o.test_scenes = true; return std::string(); }},
      {"profile-dump", 0, "[PATH]", "print the profile (the default one, or PATH) as JSON and exit", false,
       [](AppOptions& o, const std::string& v) { o.profile_dump = v; return std::string(); }},
      {"profile-reset", 0, nullptr, "move the profile aside (after asking) so the next start is fresh; exit", false,
       [](AppOptions& o, const std::string&) { o.profile_reset = true; return std::string(); }},
      {"yes", 'y', nullptr, "answer yes to --profile-reset's question", false,
       [](AppOptions& o, const std::string&) { o.yes = true; return std::string(); }},
      {"record", 0, "FILE", "record this run's inputs to FILE, to be played back with --replay", false,
       [](AppOptions& o, const std::string& v) { return text_in(v, o.record, "a file name"); }},
      {"replay", 0, "FILE", "play a recorded run back on the virtual clock and check it ends the same", false,
       [](AppOptions& o, const std::string& v) { return text_in(v, o.replay, "a file name"); }},
      {"benchmark", 0, nullptr, "play the bundled benchmark run and print frame-time figures\n                            (headless: the simulation cost per frame)", false,
       [](AppOptions& o, const std::string&) { o.benchmark = true; return std::string(); }},
  };
  return s;
}

// Options that make no sense together, said before anything starts.
std::string check_tool_options(const AppOptions& o) {
  // profile_dump is tested for presence, not content: a bare --profile-dump stores "" and still
  // counts as given.
  if (o.profile_dump && o.profile_reset) return "--profile-dump and --profile-reset cannot be used together";
  if (o.yes && !o.profile_reset) return "--yes only answers --profile-reset's question";
  // --replay together with --benchmark is let through, because the benchmark can time a named
  // recording.
  if (!o.record.empty() && (!o.replay.empty() || o.benchmark))
    return "--record cannot be used with --replay or --benchmark";
  if (!o.script.empty() && (!o.record.empty() || !o.replay.empty() || o.benchmark))
    return "--script cannot be used with --record, --replay or --benchmark";
  return {};
}

}  // namespace

// Drops argv[0], the program's name, and passes the rest on; with no arguments the result is the
// defaults and no error.
ParseResult parse_command_line(int argc, char** argv, const GameHooks& hooks) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse_command_line(args, hooks);
}

// Walks the words once, applying options as they are met, so a repeated engine option keeps its
// last value while repeated game options are all recorded. On an error the options hold whatever
// was applied before it, so look at ok() first.
ParseResult parse_command_line(const std::vector<std::string>& args, const GameHooks& hooks) {
  ParseResult r;
  AppOptions& o = r.options;
  // One table of everything this program accepts: ours, then the game's.
  struct Entry {
    std::string name;
    char short_name;
    bool takes_value;
    // Null marks a game option, which has no apply function and no short name.
    const OptionSpec* ours;
  };
  std::vector<Entry> table;
  for (const auto& s : specs()) table.push_back({s.long_name, s.short_name, s.arg != nullptr, &s});
  // Coming after the engine's rows, a game option with the same full name as one of them is never
  // reached, as the exact search stops at the first hit. The table must not grow after this point:
  // the search keeps pointers into it.
  for (const auto& g : hooks.options) table.push_back({g.name, 0, g.takes_value, nullptr});

  // Engine options are checked and stored at once, and an error set here ends the loops through
  // r.ok(). Game options are only noted down in the order typed, with no check of their value.
  auto apply = [&](const Entry& e, const std::string& shown, const std::string& value) {
    if (e.ours) {
      std::string err = e.ours->apply(o, value);
      if (!err.empty()) r.error = shown + " " + err;
    } else {
      o.game_options.emplace_back(e.name, value);
    }
  };

  bool options_done = false;
  for (size_t i = 0; i < args.size() && r.ok(); ++i) {
    const std::string& a = args[i];
    // No plain arguments are accepted, so a lone "-", an empty word and anything after "--" end up
    // here too.
    if (options_done || a.size() < 2 || a[0] != '-') {
      r.error = "unexpected argument '" + a + "'";
      break;
    }
    if (a == "--") {
      options_done = true;
      continue;
    }
    if (a[1] == '-') {
      const auto eq = a.find('=');
      // For "--fps=30" eq is 5, so the name is the 3 characters from index 2, "fps", and the value
      // later starts at index 6.
      const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const Entry* found = nullptr;
      std::vector<const Entry*> prefixed;
      for (const auto& e : table) {
        // An exact name beats any prefix: "--fps" is taken as it stands although "fps-cap" also
        // begins with it.
        if (e.name == name) {
          found = &e;
          break;
        }
        // Candidates are gathered in case no exact match turns up. "--mu" leaves just "mute" and
        // is accepted; "--he" fits both "help" and "headless" and is reported as ambiguous.
        if (e.name.rfind(name, 0) == 0 && !(e.ours && e.ours->hidden)) prefixed.push_back(&e);
      }
      if (!found && prefixed.size() == 1 && !name.empty()) found = prefixed[0];
      if (!found) {
        if (prefixed.size() > 1) {
          std::string names;
          for (auto* p : prefixed) names += " --" + p->name;
          r.error = "option '--" + name + "' is ambiguous; possibilities:" + names;
        } else {
          r.error = "unrecognised option '--" + name + "'";
        }
        break;
      }
      // Messages use the full name even when a prefix was typed.
      const std::string shown = "--" + found->name;
      // "[PATH]": the value may be left out; a following word that is not an option is it.
      const bool optional_value = found->ours && found->ours->arg && found->ours->arg[0] == '[';
      if (found->takes_value) {
        std::string value;
        if (eq != std::string::npos) {
          value = a.substr(eq + 1);
        } else if (optional_value) {
          // A word starting with '-' is left for the next round, so "--profile-dump --yes" dumps
          // the default profile's value "" and then reads --yes. A path that starts with a dash
          // has to be given with '='.
          if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') value = args[++i];
        } else if (i + 1 < args.size()) {
          // A required value takes the next word whatever it looks like: "--seed --mute" tries
          // "--mute" as the seed and fails.
          value = args[++i];
        } else {
          r.error = "option '" + shown + "' needs a value";
          break;
        }
        apply(*found, shown, value);
      } else {
        if (eq != std::string::npos) {
          r.error = "option '" + shown + "' takes no value";
          break;
        }
        apply(*found, shown, "");
      }
      continue;
    }
    // Short options, possibly bundled: -fw, -s1280x720, -s 1280x720.
    for (size_t j = 1; j < a.size() && r.ok(); ++j) {
      const char c = a[j];
      const Entry* found = nullptr;
      for (const auto& e : table)
        if (e.short_name == c) found = &e;
      if (!found) {
        r.error = std::string("unrecognised option '-") + c + "'";
        break;
      }
      const std::string shown = std::string("-") + c;
      if (found->takes_value) {
        std::string value;
        // The rest of the word is the value, so in "-fs1280x720" f is applied first and s then
        // gets "1280x720".
        if (j + 1 < a.size()) {
          value = a.substr(j + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          r.error = "option '" + shown + "' needs a value";
          break;
        }
        apply(*found, shown, value);
        // The value has used up the word or the one after it, so no letters remain to be read.
        break;
      }
      apply(*found, shown, "");
    }
  }
  // Run only after a clean parse; otherwise the empty result of a passed check would wipe out the
  // first error.
  if (r.ok()) r.error = check_tool_options(o);
  // Errors quote what was typed: keep them one line a terminal shows as it is.
  r.error = printable(r.error, 400);
  return r;
}

// The limit is passed straight on, so the declared default of 200 holds unless a caller gives its
// own, as the parser does with 400.
std::string printable(std::string_view text, size_t max) { return escaped_for_message(text, max); }

std::string usage_text(const std::string& program, const GameHooks& hooks) {
  std::ostringstream out;
  out << "Usage: " << program << " [OPTION]...\n"
      << "nitrolane: an arcade highway driving game.\n\n";
  auto line = [&out](const std::string& left, const std::string& help) {
    out << "  " << left;
    // Help starts in column 28: two spaces plus a field of 26. "-s, --size WxH" is 14 long and
    // gets 12 spaces; "    --rival-host HOST[:PORT]" is 28 long, so its help moves to the next
    // line. Table texts with their own line break are indented by hand to this column and must
    // follow if the width changes.
    if (left.size() < 26) out << std::string(26 - left.size(), ' ');
    else out << "\n  " << std::string(26, ' ');
    out << help << "\n";
  };
  for (const auto& s : specs()) {
    if (s.hidden) continue;
    // Four spaces stand in for "-x, ", which keeps the long names lined up.
    std::string left = s.short_name ? std::string("-") + s.short_name + ", " : std::string("    ");
    left += std::string("--") + s.long_name;
    if (s.arg) left += std::string(" ") + s.arg;
    line(left, s.help);
  }
  if (!hooks.options.empty()) {
    out << "\nGame options:\n";
    for (const auto& g : hooks.options) line("    --" + g.name + (g.takes_value ? " VALUE" : ""), g.help);
  }
  out << "\nThe profile lives in $XDG_DATA_HOME/nitrolane/profile.sqlite (~/.local/share/nitrolane/),\n"
      << "the log in $XDG_STATE_HOME/nitrolane/nitrolane.log (~/.local/state/nitrolane/).\n"
      << "One game plays on a profile at a time; --memory-profile plays on a copy of it (the one\n"
      << "--profile names, or the default), even while another game holds it, and writes nothing\n"
      << "back. A scenario run without --profile starts from an empty profile.\n"
      << "Exit status: 0 success, 1 failure (a scenario that failed, a window that could not open),\n"
      << "2 a bad command line.\n"
      << "The game's data is read from $NITROLANE_DATA_DIR when set, else from share/nitrolane\n"
      << "beside the installed program.\n"
      << "\nReport bugs to: " << build::bug_report_url << "\n";
  return out.str();
}

std::string version_text() {
  return std::string("nitrolane ") + build::version + "\n" +
         "Copyright (C) 2026 the nitrolane developers.\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace nl
