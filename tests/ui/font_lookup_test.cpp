// The UI's faces come from fontconfig: DejaVu Sans when installed (the packages list has it),
// and a file that is not a usable face is passed over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/font_lookup.h"

namespace nl {
namespace {

TEST(FontLookup, DejaVuSansIsFoundInBothWeights) {
  std::string error;
  const auto regular = find_ui_font(false, &error);
  ASSERT_TRUE(regular) << error;
  const auto bold = find_ui_font(true, &error);
  ASSERT_TRUE(bold) << error;
  EXPECT_EQ(regular->family, preferred_font_family);
  EXPECT_EQ(bold->family, preferred_font_family);
  EXPECT_NE(regular->path, bold->path) << "bold text needs its own face";
  EXPECT_TRUE(font_face_usable(regular->path, regular->index));
}

TEST(FontLookup, WhatIsNotAFaceIsNotUsable) {
  const std::string junk = ::testing::TempDir() + "/nl-not-a-font-" + std::to_string(getpid()) + ".ttf";
  std::ofstream(junk) << "not a font at all";
  EXPECT_FALSE(font_face_usable(junk, 0));
  EXPECT_FALSE(font_face_usable(junk + ".missing", 0));
  const auto regular = find_ui_font(false);
  ASSERT_TRUE(regular);
  EXPECT_FALSE(font_face_usable(regular->path, 99)) << "a face index the file does not have";
  std::filesystem::remove(junk);
}

}  // namespace
}  // namespace nl
