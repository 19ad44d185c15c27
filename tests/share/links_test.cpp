#include "platform/share/links.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace {

// Every test program, scenario and shot run starts in log_only: only the game's own main
// loop in a window asks for links to be opened. Declared first so nothing has changed it.
TEST(Links, ARunStartsLoggingLinksEvenWithAWindowUp) {
  EXPECT_EQ(nl::share::link_mode(), nl::share::LinkMode::log_only);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("nl_links_" + std::to_string(::getpid()));
  fs::create_directories(dir / "empty");
  // Should this go wrong, no browser can start anyway: the opener is looked up on an empty
  // PATH. The window is SDL's dummy video driver.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir / "empty").c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  ASSERT_TRUE(nl::log::open_file((dir / "links.log").string()));
  EXPECT_TRUE(nl::share::open_link("https://example.org/like"));
  nl::log::close_file();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ::setenv("PATH", path.c_str(), 1);
  std::ifstream in(dir / "links.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("open link: https://example.org/like"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("opened link"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("could not open link"), std::string::npos) << text.str();
  fs::remove_all(dir);
}

TEST(Links, OnlyWellFormedLinksAreOpenable) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://www.example.org/nitrolane", true},
      {"fb://page/nitrolane", true},
      {"mailto:someone@example.org", true},
      {"", false},
      {"no scheme here", false},
      {"-help", false},
      {"--version", false},
      {"https:", false},
      {"1http://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n; rm -rf ~", false},
      {"https://example.org/$(id)", true},  // harmless: no shell ever sees it
  };
  for (const auto& c : cases) EXPECT_EQ(nl::share::is_openable_link(c.url), c.ok) << c.url;
  EXPECT_FALSE(nl::share::is_openable_link(std::string(5000, 'a') + ":x"));
}

TEST(Links, WithoutAWindowTheLinkIsLoggedAndKept) {
  nl::share::clear_opened_links();
  EXPECT_TRUE(nl::share::open_link("https://example.org/store"));
  EXPECT_FALSE(nl::share::open_link("not a link"));
  ASSERT_EQ(nl::share::opened_links().size(), 1u);
  EXPECT_EQ(nl::share::opened_links()[0], "https://example.org/store");
  for (int i = 0; i < 40; ++i) nl::share::open_link("https://example.org/" + std::to_string(i));
  EXPECT_EQ(nl::share::opened_links().size(), 32u);
  EXPECT_EQ(nl::share::opened_links().back(), "https://example.org/39");
}

}  // namespace
