/*
 * Decodes a picture file with stb_image and makes an RGBA texture of it, returning an empty
 * Picture if the file cannot be decoded.
 */
#include "platform/share/picture.h"

#include "platform/core/log.h"
#include "platform/render/texture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb/stb_image.h>

namespace nl::share {

Picture load_picture(const std::string& path) {
  Picture p;
  if (path.empty()) return p;
  int w = 0, h = 0, n = 0;
  // Reads only the header, so an oversized picture is refused before memory for its pixels is
  // taken.
  if (!stbi_info(path.c_str(), &w, &h, &n) || w <= 0 || h <= 0 || w > kLargestPicture || h > kLargestPicture) {
    log::info("picture {} not loaded: {}", path, stbi_failure_reason() ? stbi_failure_reason() : "too large");
    return p;
  }
  // The 4 forces four channels whatever the file holds, to match rgba8 below.
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!pixels) {
    log::info("picture {} not loaded: {}", path, stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    return p;
  }
  p.texture = Textures::create(w, h, TextureFormat::rgba8, pixels);
  p.width = w;
  p.height = h;
  stbi_image_free(pixels);
  return p;
}

}  // namespace nl::share
