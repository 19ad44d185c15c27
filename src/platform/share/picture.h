// Loading a picture file (PNG, JPEG, ...) into a texture: the phone's "image from an
// address", used for the player's account picture.
//
// Threading: main thread (textures are made there). The result is the caller's: destroy it
// with Textures::destroy when done.
#pragma once

#include <string>

#include "platform/render/ui_draw.h"

namespace nl::share {

struct Picture {
  TextureId texture = 0;  // 0: the file could not be read as a picture
  int width = 0, height = 0;
};

// Pictures larger than this on either side are refused, so a stray file cannot take the
// game's memory (an account picture is a few hundred pixels).
inline constexpr int kLargestPicture = 4096;

Picture load_picture(const std::string& path);

}  // namespace nl::share
