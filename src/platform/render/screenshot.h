// Screenshots of the finished frame (3D and UI). Requests are served at the end of the
// frame's render phase; a headless run yields an image of the right size, cleared to black.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/ui_draw.h"

namespace nl {

// (FrameImage, not Image: nl::Image is the UI widget.)
struct FrameImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom
};

class Screenshot {
 public:
  // Captures the next finished frame into a new rgba8 texture (the caller owns it: destroy
  // with Textures::destroy) and calls done with it. Safe to call from any frame step.
  static void capture_texture(std::function<void(TextureId, int w, int h)> done);
  // Captures the next finished frame as pixels.
  static void capture_image(std::function<void(const FrameImage&)> done);
  // Writes the next finished frame to path as PNG; done gets the result (may be empty).
  static void save_png(std::filesystem::path path, std::function<void(bool ok)> done = {});
  // The folder F12 saves to: $XDG_PICTURES_DIR/nitrolane, else ~/Pictures/nitrolane.
  static std::filesystem::path default_folder();
  // F12: a time-stamped PNG in default_folder(). Returns the path it will write.
  static std::filesystem::path save_to_default_folder();

  // Writes an image as PNG now (folders are made as needed).
  static bool write_png(const std::filesystem::path& path, const FrameImage& image);
  // Renderer use.
  static bool pending();
  static void deliver(const FrameImage& frame);
};

}  // namespace nl
