// The border between the UI toolkit and the renderer: the UI builds one draw list per frame
// in canvas pixels (origin top-left, y down, the window's pixel size), the renderer draws it
// after the 3D cameras. Textures are made through the renderer (see texture.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace nl {

using TextureId = std::uint32_t;  // 0 = plain white (solid colour)

struct UiVertex {
  Vec2 pos;  // window pixels, origin top-left
  Vec2 uv;
  std::uint32_t rgba;  // 0xAABBGGRR (bytes r, g, b, a in memory order)
};

struct UiDrawCmd {
  TextureId texture = 0;
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
  // Scissor rectangle in window pixels; w or h < 0 means no clipping.
  float clip_x = 0, clip_y = 0, clip_w = -1, clip_h = -1;
  bool alpha_texture = false;     // texture holds coverage in its red channel (glyph atlas)
  bool blurred_backdrop = false;  // draw the blurred 3D frame under this quad (pause/results)
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCmd> commands;
  void clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  // Whether every corner of a command's triangles is fully opaque (false when an index lies
  // outside the list).
  bool opaque(const UiDrawCmd& c) const {
    if (c.first_index + c.index_count > indices.size()) return false;
    for (std::uint32_t i = c.first_index; i < c.first_index + c.index_count; ++i)
      if (indices[i] >= vertices.size() || (vertices[indices[i]].rgba >> 24) != 0xffu) return false;
    return true;
  }
};

inline std::uint32_t pack_rgba(const Color& c) {
  auto b = [](float v) { return static_cast<std::uint32_t>(clamp01(v) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

}  // namespace nl
