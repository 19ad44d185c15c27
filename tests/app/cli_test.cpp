// The command line: what each form means, and the one-line errors a player sees.
#include <gtest/gtest.h>

#include "platform/app/cli.h"

namespace nl {
namespace {

// With the default hooks no game option is registered, so only the platform's own options are
// recognised.
ParseResult parse(std::vector<std::string> args, const GameHooks& hooks = {}) {
  return parse_command_line(args, hooks);
}

TEST(CommandLine, DefaultsWithNoArguments) {
  auto r = parse({});
  ASSERT_TRUE(r.ok()) << r.error;
  const AppOptions& o = r.options;
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.fps, 60);
  // Scene and frames are optionals: unset means not given, which a plain number could not tell
  // apart from a real value such as scene 0.
  EXPECT_FALSE(o.scene.has_value());
  EXPECT_FALSE(o.frames.has_value());
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_TRUE(o.vsync);
  EXPECT_FALSE(o.memory_profile);
  EXPECT_EQ(o.log_level, log::Level::info);
}

TEST(CommandLine, EveryOptionInItsForms) {
  // Mixes "--name value" with "--name=value", and the space in "a b.scn" shows that an argument is
  // taken whole. "--fps" is also a prefix of "--fps-cap", yet it must reach fps because an exact
  // name wins.
  auto r = parse({"--headless", "--script", "a b.scn", "--seed=42", "--profile", "/tmp/p.sqlite", "--fps", "30",
                  "--scene=2", "--frames", "600", "-f", "-s", "1920x1080", "--log-level", "debug", "--no-vsync",
                  "--fps-cap=144", "--mute", "--no-ads"});
  ASSERT_TRUE(r.ok()) << r.error;
  const AppOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "a b.scn");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.profile, "/tmp/p.sqlite");
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.scene, 2);
  EXPECT_EQ(o.frames, 600);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.width, 1920);
  EXPECT_EQ(o.height, 1080);
  EXPECT_EQ(o.log_level, log::Level::debug);
  EXPECT_FALSE(o.vsync);
  EXPECT_EQ(o.fps_cap, 144);
  EXPECT_TRUE(o.mute);
  EXPECT_TRUE(o.no_ads);
  // The display flags say they were given: they override the stored settings for this run.
  EXPECT_TRUE(o.fullscreen_given);
  EXPECT_TRUE(o.size_given);
  EXPECT_TRUE(o.vsync_given);
  EXPECT_TRUE(o.fps_cap_given);
  // With no arguments the four markers must stay false, or defaults would pass for choices made on
  // the command line.
  const AppOptions none = parse({}).options;
  EXPECT_FALSE(none.fullscreen_given || none.size_given || none.vsync_given || none.fps_cap_given);
  // Fullscreen is false here just as it is by default; only the marker shows that a window was
  // asked for.
  EXPECT_TRUE(parse({"--windowed"}).options.fullscreen_given);
}

TEST(CommandLine, ShortOptionsBundleAndTakeAttachedValues) {
  // -f takes no value, so reading goes on to s, which takes the rest of the argument, 800x600, as
  // its value.
  auto r = parse({"-fs800x600"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.fullscreen);
  EXPECT_EQ(r.options.width, 800);
  EXPECT_EQ(r.options.height, 600);
  // The last of -f / -w wins.
  r = parse({"-f", "--windowed"});
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.options.fullscreen);
  r = parse({"-h"});
  EXPECT_TRUE(r.options.help);
  r = parse({"-v"});
  EXPECT_TRUE(r.options.version);
}

TEST(CommandLine, UnambiguousPrefixesOfLongNames) {
  // "--head" is long enough to leave out "--help", which shares only "--he" with "--headless".
  auto r = parse({"--head", "--mem"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.memory_profile);
  r = parse({"--f"});  // --fps, --frames, --fullscreen, --fps-cap
  EXPECT_NE(r.error.find("ambiguous"), std::string::npos) << r.error;
}

// --memory-profile with --profile plays on a copy of that profile.
TEST(CommandLine, MemoryProfileTakesTheProfileToCopy) {
  auto r = parse({"--profile", "a.sqlite", "--memory-profile"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.memory_profile);
  EXPECT_EQ(r.options.profile, "a.sqlite");
}

TEST(CommandLine, ScriptImpliesHeadless) {
  // No --headless is passed, so the flag can only have come from --script.
  auto r = parse({"--script", "x.scn"});
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.options.headless);
}

TEST(CommandLine, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    // A fragment looked for inside the error, so the text around it may change without breaking
    // the case.
    const char* message;
  };
  // Some rows pin finer rules. The "-3" after --seed is taken as its value and refused as a
  // number, not read as an option. "12abc" is refused whole instead of being cut to 12. "10x10"
  // has the right form and is still refused. The -s error repeats the spelling that was typed, and
  // after "--" even "--headless" is a plain argument.
  const Case cases[] = {
      {{"--bogus"}, "unrecognised option '--bogus'"},
      {{"-x"}, "unrecognised option '-x'"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--seed"}, "'--seed' needs a value"},
      {{"--seed", "-3"}, "--seed expects a whole number"},
      {{"--seed", "12abc"}, "--seed expects a whole number"},
      {{"--fps", "0"}, "--fps expects frames per second from 1 to 1000"},
      {{"--fps=abc"}, "--fps expects frames per second"},
      {{"--size", "1280"}, "--size expects WIDTHxHEIGHT"},
      {{"-s", "10x10"}, "-s expects WIDTHxHEIGHT"},
      {{"--log-level", "loud"}, "--log-level expects one of trace"},
      {{"--frames", "-1"}, "--frames expects a number of frames"},
      {{"--scene", "two"}, "--scene expects a scene number"},
      {{"--mute=yes"}, "'--mute' takes no value"},
      {{"--", "--headless"}, "unexpected argument '--headless'"},
  };
  for (const Case& c : cases) {
    auto r = parse(c.args);
    EXPECT_FALSE(r.ok()) << c.args[0];
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "got: " << r.error << "\nwanted: " << c.message;
  }
}

// --rival-host reads its value as the settings' rival host is read: the same forms, the
// same refusals.
TEST(CommandLine, RivalHostTakesTheFormsOfAnEndpoint) {
  struct Case {
    const char* value;
    bool ok;
  };
  // Ports 0 and 65536 lie just outside the accepted range, and "[::1]:" has a colon with no port
  // after it. A bare "::1" passes without brackets because no port follows. The shortened address
  // "127.1" and the zone suffix "%eth0" are refused.
  const Case cases[] = {
      {"127.0.0.1", true},  {"127.0.0.1:41290", true}, {"rival.lan:9000", true}, {"[::1]:41290", true},
      {"::1", true},        {"host:0", false},         {"a b", false},          {"[::1]:", false},
      {"127.1", false},     {"fe80::1%eth0", false},   {"host:65536", false},
  };
  for (const Case& c : cases) {
    auto r = parse({"--rival-host", c.value});
    EXPECT_EQ(r.ok(), c.ok) << c.value << ": " << r.error;
    if (c.ok) {
      // The value is kept as typed; no default port is added to it.
      EXPECT_EQ(r.options.rival_host, c.value);
    } else {
      EXPECT_NE(r.error.find("--rival-host expects HOST, HOST:PORT or [IPv6]:PORT"), std::string::npos) << r.error;
    }
  }
}

TEST(CommandLine, GameOptionsArePassedOnInOrder) {
  GameHooks hooks;
  // Each entry gives the name without dashes, the help text and whether the option takes a value.
  hooks.options = {{"car", "start with car N", true}, {"unlock-all", "every car and city", false}};
  auto r = parse({"--car", "7", "--unlock-all", "--car=3", "--headless"}, hooks);
  ASSERT_TRUE(r.ok()) << r.error;
  // Both --car values are kept, 7 and then 3, so the parser does not settle repeats itself.
  // --headless is a platform option and must not be counted here.
  ASSERT_EQ(r.options.game_options.size(), 3u);
  EXPECT_EQ(r.options.game_options[0], (std::pair<std::string, std::string>{"car", "7"}));
  // An option that takes no value is passed on with an empty string.
  EXPECT_EQ(r.options.game_options[1], (std::pair<std::string, std::string>{"unlock-all", ""}));
  EXPECT_EQ(r.options.game_options[2], (std::pair<std::string, std::string>{"car", "3"}));
  EXPECT_TRUE(r.options.headless);
  // The same hooks must be given to the usage text for the game's options to be listed; VALUE
  // marks the one that takes a value.
  const std::string help = usage_text("nitrolane", hooks);
  EXPECT_NE(help.find("--car VALUE"), std::string::npos);
  EXPECT_NE(help.find("--unlock-all"), std::string::npos);
}

TEST(CommandLine, HelpListsEveryOptionButTheHiddenOne) {
  // Some names carry an extra character so that a longer option cannot satisfy the search: "--fps
  // " does not match "--fps-cap", and "-h," does not match inside "--headless".
  const std::string help = usage_text("nitrolane");
  for (const char* name : {"--help", "--version", "--headless", "--script", "--seed", "--profile", "--memory-profile",
                           "--fps ", "--scene", "--frames", "--fullscreen", "--windowed", "--size", "--log-level",
                           "--no-vsync", "--fps-cap", "--mute", "--no-ads", "-h,", "-v,", "-f,", "-w,", "-s,"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
  EXPECT_EQ(help.find("--test-scenes"), std::string::npos);
  // rfind with position 0 can only match at the start, so this checks that the version text begins
  // with the program name.
  EXPECT_EQ(version_text().rfind("nitrolane ", 0), 0u);
}

}  // namespace
}  // namespace nl
