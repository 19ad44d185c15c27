// Image: a panel, icon or sprite. A solid or vertically graded fill, optionally a texture
// (sprite) with a uv rectangle, rounded corners, an outline and a soft drop shadow.
// All sizes are canvas units.
#pragma once

#include "platform/render/ui_draw.h"
#include "platform/ui/graphic.h"

namespace nl {

class Image : public Graphic {
 public:
  TextureId texture = 0;  // 0: solid colour
  Vec4 uv{0, 0, 1, 1};    // u0, v0, u1, v1 (v0 at the top)
  float corner_radius = 0;

  bool gradient = false;  // when on, color is the top and gradient_bottom the bottom
  Color gradient_bottom{0.8f, 0.8f, 0.8f, 1};

  float outline_width = 0;
  Color outline_color{0, 0, 0, 1};

  float shadow_size = 0;      // blur radius of the drop shadow; 0 = none
  Vec2 shadow_offset{0, -4};  // y up like the layout
  Color shadow_color{0, 0, 0, 0.45f};

  // Horizontal fill from the left, 0..1 (progress bars, the loading bar).
  float fill_amount = 1;

  // Keeps the texture's aspect inside the rect (flags, screenshots in frames).
  bool preserve_aspect = false;
  float texture_aspect = 1;  // width / height of the texture, for preserve_aspect

  // Draws the blurred 3D frame under this image (pause and results backdrops); color then
  // tints it.
  bool blurred_backdrop = false;

  void set_sprite(TextureId tex, float aspect = 1) {
    texture = tex;
    texture_aspect = aspect;
  }

  void populate(UiMesh& mesh, const RectTransform& rt, float alpha) override;

 protected:
  bool build_key(std::vector<std::uint32_t>& key, const RectTransform& rt, const UiMesh& mesh) override;
};

// RawImage: a texture shown as it is (a screenshot, the player's picture).
class RawImage : public Graphic {
 public:
  TextureId texture = 0;
  Vec4 uv{0, 0, 1, 1};
  float corner_radius = 0;

  void populate(UiMesh& mesh, const RectTransform& rt, float alpha) override;

 protected:
  bool build_key(std::vector<std::uint32_t>& key, const RectTransform& rt, const UiMesh& mesh) override;
};

}  // namespace nl
