#include "platform/share/links.h"

#include <gtest/gtest.h>

namespace {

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
