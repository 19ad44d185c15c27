// The command line, GNU style: long options (--name, --name=value, --name value, any
// unambiguous prefix of a long name), short options (-h, -fw bundled, -s WxH, -s1280x720),
// "--" ends the options. Errors are reported as one clear line; the caller exits with 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app/app.h"
#include "platform/core/log.h"

namespace nl {

struct AppOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string script;             // a scenario file: run by the harness, headless
  std::uint64_t seed = 1;
  bool seed_given = false;
  std::string profile;            // "" = the default profile path
  bool memory_profile = false;
  int fps = 60;                   // headless: frames per virtual second
  std::optional<int> scene;       // start scene (default 0)
  std::optional<long> frames;     // stop after this many frames
  bool fullscreen = false;
  bool fullscreen_given = false;  // --fullscreen or --windowed: this run only, over the stored choice
  int width = 1280, height = 720;
  bool size_given = false;
  log::Level log_level = log::Level::info;
  bool log_level_given = false;
  bool vsync = true;
  bool vsync_given = false;
  int fps_cap = 0;                // 0: the renderer's default (60)
  bool fps_cap_given = false;
  bool mute = false;
  bool no_ads = false;
  std::string rival_host;         // HOST[:PORT] the rival race looks for an opponent at
  bool test_scenes = false;       // hidden: registers the harness's own test scenes
  // Tools that exit without starting the game, and the recorded-run modes (in
  // platform/automation: profile_tool.h, replay.h, benchmark_mode.h; replay_mode.h here).
  std::optional<std::string> profile_dump;  // "" = the default profile
  bool profile_reset = false;
  bool yes = false;               // --profile-reset without asking
  std::string record;             // write this run's inputs here
  std::string replay;             // play this recording back
  bool benchmark = false;         // time a recording (the bundled one unless --replay names one)
  // Game options in the order given: name (without dashes) and value ("" for flags).
  std::vector<std::pair<std::string, std::string>> game_options;
};

struct ParseResult {
  AppOptions options;
  std::string error;  // empty when the command line was good
  bool ok() const { return error.empty(); }
};

ParseResult parse_command_line(const std::vector<std::string>& args, const GameHooks& hooks = {});
ParseResult parse_command_line(int argc, char** argv, const GameHooks& hooks = {});

// text with control bytes (newlines, escape sequences) written as \xHH and cut at about max
// bytes: for quoting what was typed in a one-line message.
std::string printable(std::string_view text, size_t max = 200);

std::string usage_text(const std::string& program, const GameHooks& hooks = {});
std::string version_text();

}  // namespace nl
