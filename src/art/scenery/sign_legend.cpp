#include "art/scenery/sign_legend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "art/scenery/far_version.h"
#include "platform/ui/font.h"
#include "platform/ui/font_lookup.h"

namespace nl::art {
namespace {

constexpr int kRasterPx = 44;          // the face's pixel size the legend is set at
constexpr std::uint8_t kInk = 110;     // coverage from which a pixel is part of a letter

// The gantry's two boards, in metres from the road's centre line, and the plane of their
// legends (in front of the boards' faces).
constexpr float kBoardLeftX = -3.7f, kBoardLeftW = 6.6f;
constexpr float kBoardRightX = 3.6f, kBoardRightW = 6.4f;
constexpr float kBoardY = 6.7f, kBoardH = 2.4f;
constexpr float kLegendZ = -0.535f;

// One bold face for every sign of the process; its atlas is only a scratch bitmap here.
struct SignFace {
  GlyphAtlas atlas{1024};
  std::unique_ptr<Font> font;
};

SignFace* sign_face() {
  static SignFace face;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto f = find_ui_font(true)) face.font = std::make_unique<Font>(face.atlas, f->path, f->index);
  }
  return face.font && face.font->ok() ? &face : nullptr;
}

struct Coverage {
  int w = 0, h = 0;
  std::vector<std::uint8_t> on;  // rows top to bottom
  bool at(int x, int y) const { return on[static_cast<size_t>(y * w + x)] != 0; }
};

Coverage rasterise(SignFace& face, std::string_view utf8) {
  Font& font = *face.font;
  const float asc = font.ascender(kRasterPx), desc = font.descender(kRasterPx);
  // First the pen's run, for the canvas's width.
  float width = 0;
  char32_t prev = 0;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = utf8_next(utf8, i);
    if (prev) width += font.kerning(prev, cp, kRasterPx);
    width += font.glyph(cp, kRasterPx).advance;
    prev = cp;
  }
  Coverage c;
  c.w = static_cast<int>(std::ceil(width)) + 2;
  c.h = static_cast<int>(std::ceil(asc - desc)) + 2;
  c.on.assign(static_cast<size_t>(c.w) * static_cast<size_t>(c.h), 0);
  // Then each glyph, copied out of the atlas as soon as it is fetched (a full atlas is
  // cleared and refilled, which moves what was there).
  const int as = face.atlas.size();
  const std::vector<std::uint8_t>& px = face.atlas.pixels();
  float pen = 1;
  prev = 0;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = utf8_next(utf8, i);
    if (prev) pen += font.kerning(prev, cp, kRasterPx);
    const Glyph& g = font.glyph(cp, kRasterPx);
    if (g.valid && g.w > 0 && g.h > 0) {
      const int ax = static_cast<int>(std::lround(g.uv.x * static_cast<float>(as)));
      const int ay = static_cast<int>(std::lround(g.uv.y * static_cast<float>(as)));
      const int ox = static_cast<int>(std::lround(pen + g.bearing_x));
      const int oy = static_cast<int>(std::lround(1 + asc - g.bearing_y));
      for (int y = 0; y < static_cast<int>(g.h); ++y)
        for (int x = 0; x < static_cast<int>(g.w); ++x) {
          const int cx = ox + x, cy = oy + y;
          if (cx < 0 || cy < 0 || cx >= c.w || cy >= c.h) continue;
          if (px[static_cast<size_t>((ay + y) * as + ax + x)] >= kInk) c.on[static_cast<size_t>(cy * c.w + cx)] = 1;
        }
    }
    pen += g.advance;
    prev = cp;
  }
  return c;
}

}  // namespace

Vec2 bake_legend(LowPoly& lp, std::string_view utf8, Vec2 centre, Vec2 size, float face_z, Color colour) {
  if (utf8.empty()) return {0, 0};
  SignFace* face = sign_face();
  if (!face) return {0, 0};
  const Coverage c = rasterise(*face, utf8);
  if (c.w <= 2) return {0, 0};
  const float k = std::min(size.x / static_cast<float>(c.w), size.y / static_cast<float>(c.h));  // metres per pixel
  const Vec2 origin(centre.x - 0.5f * k * static_cast<float>(c.w), centre.y + 0.5f * k * static_cast<float>(c.h));
  // Runs of covered pixels per row; a run that repeats in the next row grows down instead
  // of starting a quad of its own, so stems and bars are one quad each.
  struct Run {
    int x0, x1, y0;
    bool open;
  };
  std::vector<Run> open;
  auto close = [&](const Run& r, int y_end) {
    const float l = origin.x + k * static_cast<float>(r.x0), rr = origin.x + k * static_cast<float>(r.x1);
    const float t = origin.y - k * static_cast<float>(r.y0), b = origin.y - k * static_cast<float>(y_end);
    lp.quad(Vec3(l, b, face_z), Vec3(rr, b, face_z), Vec3(rr, t, face_z), Vec3(l, t, face_z), colour, Vec3(0, 0, -1));
  };
  for (int y = 0; y <= c.h; ++y) {
    std::vector<Run> row;
    if (y < c.h)
      for (int x = 0; x < c.w;) {
        if (!c.at(x, y)) {
          ++x;
          continue;
        }
        const int x0 = x;
        while (x < c.w && c.at(x, y)) ++x;
        row.push_back({x0, x, y, true});
      }
    for (Run& r : row)
      for (Run& o : open)
        if (o.open && o.x0 == r.x0 && o.x1 == r.x1) {
          r.y0 = o.y0;
          o.open = false;  // carried on by r
          o.x0 = -1;
          break;
        }
    for (const Run& o : open)
      if (o.x0 >= 0) close(o, y);
    open = std::move(row);
  }
  return {k * static_cast<float>(c.w), k * static_cast<float>(c.h)};
}

void bake_arrow(LowPoly& lp, Vec2 centre, float side, float angle_deg, float face_z, Color colour) {
  const float a = glm::radians(angle_deg);
  const float cs = std::cos(a), sn = std::sin(a);
  auto at = [&](float x, float y) {  // (x, y) in the arrow's square, -0.5..0.5, turned clockwise
    return Vec3(centre.x + side * (x * cs + y * sn), centre.y + side * (-x * sn + y * cs), face_z);
  };
  const Vec3 out(0, 0, -1);
  lp.quad(at(-0.09f, -0.48f), at(0.09f, -0.48f), at(0.09f, 0.08f), at(-0.09f, 0.08f), colour, out);  // shaft
  lp.tri(at(-0.32f, 0.06f), at(0.32f, 0.06f), at(0.0f, 0.48f), colour, out);                          // head
}


// The gantry's frame and its two boards with their white rims; the legends go on per run.
std::shared_ptr<Mesh> sign_gantry(const RoadLayout& L, Color steel, Color board) {
  auto m = std::make_shared<Mesh>("gantry");
  LowPoly lp(*m);
  const float x0 = L.wall_left() - L.origin_x - 1.2f, x1 = L.wall_right() - L.origin_x + 1.2f;
  lp.box(Vec3(x0, 3.8f, 0), Vec3(0.5f, 7.6f, 0.5f), steel);
  lp.box(Vec3(x1, 3.8f, 0), Vec3(0.5f, 7.6f, 0.5f), steel);
  lp.box(Vec3((x0 + x1) * 0.5f, 7.3f, 0), Vec3(x1 - x0, 0.5f, 0.6f), steel);
  lp.box(Vec3((x0 + x1) * 0.5f, 6.8f, 0.3f), Vec3(x1 - x0, 0.15f, 0.15f), shade(steel, 0.8f));
  const float c = (x0 + x1) * 0.5f;
  const Color white = rgb8(240, 240, 240);
  for (int s = 0; s < 2; ++s) {
    const float bx = s == 0 ? c + kBoardLeftX : c + kBoardRightX;
    const float w = s == 0 ? kBoardLeftW : kBoardRightW;
    lp.box(Vec3(bx, kBoardY, -0.45f), Vec3(w, kBoardH, 0.15f), board);
    const float iw = w - 0.16f, ih = kBoardH - 0.16f;
    lp.box(Vec3(bx, kBoardY + ih * 0.5f, kLegendZ), Vec3(iw, 0.05f, 0.01f), white, false);
    lp.box(Vec3(bx, kBoardY - ih * 0.5f, kLegendZ), Vec3(iw, 0.05f, 0.01f), white, false);
    lp.box(Vec3(bx - iw * 0.5f, kBoardY, kLegendZ), Vec3(0.05f, ih, 0.01f), white, false);
    lp.box(Vec3(bx + iw * 0.5f, kBoardY, kLegendZ), Vec3(0.05f, ih, 0.01f), white, false);
  }
  m->mark_dirty();
  return m;
}

// The gantry with its legends: straight on to the run's city on the left board, the exit to
// the next one on the right. Built once per legend (a run builds all its segments with the
// same one); past the fog the blank gantry stands for it.
std::shared_ptr<Mesh> gantry_with_legend(const RoadLayout& L, const std::shared_ptr<Mesh>& blank,
                                         const SignLegend& legend) {
  static std::map<std::pair<std::string, std::string>, std::shared_ptr<Mesh>> made;
  const auto key = std::make_pair(legend.ahead, legend.exit);
  if (auto it = made.find(key); it != made.end()) return it->second;
  auto m = std::make_shared<Mesh>(*blank);
  m->name = "gantry legend";
  LowPoly lp(*m);
  const float c = (L.wall_left() + L.wall_right()) * 0.5f - L.origin_x;
  const Color white = rgb8(240, 240, 240);
  const float face = kLegendZ - 0.01f;
  const float lx = c + kBoardLeftX, rx = c + kBoardRightX;
  bake_arrow(lp, Vec2(lx - kBoardLeftW * 0.5f + 0.85f, kBoardY), 1.3f, 0.0f, face, white);
  bake_legend(lp, legend.ahead, Vec2(lx + 0.55f, kBoardY + 0.02f), Vec2(kBoardLeftW - 2.0f, 1.1f), face, white);
  bake_arrow(lp, Vec2(rx + kBoardRightW * 0.5f - 0.75f, kBoardY), 1.1f, 45.0f, face, white);
  bake_legend(lp, legend.exit, Vec2(rx - 0.6f, kBoardY + 0.02f), Vec2(kBoardRightW - 2.1f, 1.1f), face, white);
  m->mark_dirty();
  auto out = with_far(m, blank);
  made.emplace(key, out);
  return out;
}

}  // namespace nl::art
