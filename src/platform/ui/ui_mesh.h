// UiMesh: writes shapes into the frame's UiDrawList, merging consecutive shapes with the
// same texture and clip into one command. Positions are in an element's local frame
// (canvas units, y up) and mapped to window pixels by the current transform.
#pragma once

#include <cstdint>

#include "platform/render/ui_draw.h"
#include "platform/ui/rect_transform.h"

namespace nl {

class UiMesh {
 public:
  explicit UiMesh(UiDrawList& list) : list_(&list) {}

  void set_transform(const Affine2& local_to_window, float pixels_per_unit) {
    xf_ = local_to_window;
    ppu_ = pixels_per_unit;
  }
  const Affine2& transform() const { return xf_; }
  float pixels_per_unit() const { return ppu_; }
  // Solid shapes sample a white texel of the glyph atlas so that panels and labels share
  // one draw command; without an atlas they use texture 0.
  void set_solid_source(TextureId atlas, Vec2 white_uv) {
    solid_tex_ = atlas;
    white_uv_ = white_uv;
  }
  TextureId glyph_texture() const { return solid_tex_; }
  Vec2 white_uv() const { return white_uv_; }
  void set_clip(float x, float y, float w, float h) { clip_ = {x, y, w, h}; }
  void clear_clip() { clip_ = {0, 0, -1, -1}; }
  Vec4 clip() const { return clip_; }

  // A textured or solid quad (local corners min..max), with per-corner colours top/bottom.
  void quad(Vec2 min, Vec2 max, Vec4 uv, std::uint32_t top, std::uint32_t bottom, TextureId tex = 0,
            bool alpha_texture = false);
  // A rounded rectangle with anti-aliased edge (feather in pixels), solid or graded.
  void rounded_rect(Vec2 min, Vec2 max, float radius, std::uint32_t top, std::uint32_t bottom, float feather_px = 1.0f);
  // A rounded outline ring of the given width (canvas units).
  void rounded_outline(Vec2 min, Vec2 max, float radius, float width, std::uint32_t rgba);
  // A soft shadow: the rounded shape blurred by size (canvas units).
  void soft_shadow(Vec2 min, Vec2 max, float radius, float size, std::uint32_t rgba);
  // A solid triangle with a colour per corner (wedges, pointers, fans).
  void triangle(Vec2 a, Vec2 b, Vec2 c, std::uint32_t ca, std::uint32_t cb, std::uint32_t cc);
  // A textured rounded rect (raw images with corners).
  void rounded_textured(Vec2 min, Vec2 max, float radius, Vec4 uv, TextureId tex, std::uint32_t rgba);

  UiDrawList& list() { return *list_; }

  // Recording: vertices stay in the local frame (transform() still answers the real one).
  void set_recording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }
  // Appends shapes recorded in a local frame: transformed, alpha scaled, shifted by offset
  // window pixels, clipped by the current clip.
  void replay(const UiDrawList& local, float alpha, Vec2 offset);

 private:
  UiDrawCmd& command(TextureId tex, bool alpha_texture);
  UiDrawCmd& solid_command();
  void ring(Vec2 min, Vec2 max, float radius, float inset, int n, Vec2* out) const;
  int segments(float radius) const;
  std::uint32_t vertex(Vec2 local, Vec2 uv, std::uint32_t rgba);

  UiDrawList* list_;
  Affine2 xf_;
  float ppu_ = 1;
  Vec4 clip_{0, 0, -1, -1};
  bool recording_ = false;
  TextureId solid_tex_ = 0;
  Vec2 white_uv_{0, 0};

 public:
  bool blurred_backdrop = false;  // set by Image when it asks for the blurred 3D frame
};

}  // namespace nl
