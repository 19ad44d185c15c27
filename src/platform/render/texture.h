// Textures made by code: UI atlases, glyph atlases, procedural sprites, screenshots.
// Any module may create them at any time (before or after the renderer exists); the pixels
// are kept on the CPU side too, so a texture made before the window opens, or in a headless
// run, still has its size and contents. Id 0 is a 1x1 opaque white texture and always exists.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/ui_draw.h"

namespace nl {

enum class TextureFormat : std::uint8_t {
  r8,     // one byte per pixel: coverage (glyphs) or a grey mask; sampled as (r, r, r, r) by 3D shaders
  rgba8,  // four bytes per pixel, r g b a in memory order, not premultiplied
};

class Textures {
 public:
  // pixels: w*h texels, rows top to bottom, tightly packed; nullptr makes a cleared texture.
  // Returns 0 (the white texture) when w or h is not positive.
  static TextureId create(int w, int h, TextureFormat format, const void* pixels, bool linear_filter = true);
  // Replaces a sub-rectangle (same layout as create). Out-of-range rectangles are clipped.
  static void update(TextureId id, int x, int y, int w, int h, const void* pixels);
  // Frees it; the id reads as white afterwards. Destroying 0 or an unknown id does nothing.
  static void destroy(TextureId id);
  static bool exists(TextureId id);
  static int width(TextureId id);  // 0 for unknown ids
  static int height(TextureId id);
  static TextureFormat format(TextureId id);
  // The CPU copy (rows top to bottom); nullptr for unknown ids.
  static const std::vector<std::uint8_t>* pixels(TextureId id);
  static int count();  // live textures, not counting the white one
};

}  // namespace nl
