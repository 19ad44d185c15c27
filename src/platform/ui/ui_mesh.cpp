/*
 * Turns UI shapes into coloured vertices and triangle indices appended to a shared draw list. A
 * shape method drops fully transparent input, asks for a draw command, appends its vertices and
 * indices, then adds the number of indices to that command. The command must be fetched before the
 * indices are appended, because a new command takes the current end of the index list as its
 * start. Rounded shapes are built from closed rings of points with equal counts, which are joined
 * into fans and bands. Shapes recorded in a local frame can be replayed later under another
 * transform, alpha and clip.
 */
#include "platform/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

namespace nl {

namespace {

constexpr int kMaxSegments = 12;
// A ring has n + 1 points at each of its four corners, so 12 segments need 4 * 13 = 52. The fixed
// arrays below have this size, so no caller may pass ring() an n above kMaxSegments.
constexpr int kMaxRing = 4 * (kMaxSegments + 1);

// Scales the alpha in the top byte and leaves the three colour bytes alone. The 0.5 rounds to
// nearest: alpha 101 at k 0.5 gives 51. The clamp stops a k above 1 from spilling out of the byte.
std::uint32_t with_alpha(std::uint32_t rgba, float k) {
  const std::uint32_t a = rgba >> 24;
  const auto na = static_cast<std::uint32_t>(std::clamp(static_cast<float>(a) * k + 0.5f, 0.0f, 255.0f));
  return (rgba & 0x00ffffffu) | (na << 24);
}

// Blends byte by byte, with t = 0 giving a and t = 1 giving b; 0 and 255 at t 0.5 give 128. There
// is no clamp here, so t must already lie in 0..1 or a channel would run into its neighbour.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, float t) {
  std::uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    const float ca = static_cast<float>((a >> s) & 0xff), cb = static_cast<float>((b >> s) & 0xff);
    out |= static_cast<std::uint32_t>(ca + (cb - ca) * t + 0.5f) << s;
  }
  return out;
}

}  // namespace

// Compares with the last command alone: joining an earlier one would draw the shape beneath things
// that were added in between. The backdrop flag and the clip come from the mesh's current state,
// so they must be set before the call. The reference points into a vector, so it may dangle after
// the next call that adds a command.
UiDrawCmd& UiMesh::command(TextureId tex, bool alpha_texture) {
  auto& cmds = list_->commands;
  if (!cmds.empty()) {
    UiDrawCmd& last = cmds.back();
    if (last.texture == tex && last.alpha_texture == alpha_texture && last.blurred_backdrop == blurred_backdrop &&
        last.clip_x == clip_.x && last.clip_y == clip_.y && last.clip_w == clip_.z && last.clip_h == clip_.w)
      return last;
  }
  UiDrawCmd c;
  c.texture = tex;
  c.alpha_texture = alpha_texture;
  c.blurred_backdrop = blurred_backdrop;
  c.first_index = static_cast<std::uint32_t>(list_->indices.size());
  c.clip_x = clip_.x;
  c.clip_y = clip_.y;
  c.clip_w = clip_.z;
  c.clip_h = clip_.w;
  cmds.push_back(c);
  return cmds.back();
}

UiDrawCmd& UiMesh::solid_command() {
  // The blurred backdrop multiplies by its texture: give it plain white.
  if (blurred_backdrop) return command(0, false);
  // The atlas holds coverage in alpha, so solid shapes must use the same alpha flag as glyphs to
  // merge with them. With no atlas this falls back to texture 0 as a plain texture.
  return command(solid_tex_, solid_tex_ != 0);
}

std::uint32_t UiMesh::vertex(Vec2 local, Vec2 uv, std::uint32_t rgba) {
  const auto i = static_cast<std::uint32_t>(list_->vertices.size());
  // While recording, the position stays local because replay() applies the transform; applying it
  // here too would transform the shape twice.
  list_->vertices.push_back({recording_ ? local : xf_.apply(local), uv, rgba});
  return i;
}

// Copies the vertices in one pass, then merges the recorded commands into this list. The clip
// stored in the recorded commands is ignored in favour of the mesh's current one, so a recording
// can be moved without being cut at its old place.
void UiMesh::replay(const UiDrawList& local, float alpha, Vec2 offset) {
  if (local.commands.empty() || local.vertices.empty()) return;
  auto& verts = list_->vertices;
  auto& idx = list_->indices;
  // Recorded indices count from 0, so the vertices already in the list become the shift: with 100
  // present, recorded index 3 becomes 103.
  const auto base = static_cast<std::uint32_t>(verts.size());
  const size_t nv = local.vertices.size();
  verts.resize(verts.size() + nv);
  UiVertex* out = verts.data() + base;
  const Affine2 m = xf_;
  const UiVertex* in = local.vertices.data();
  // The offset is added after the transform, so it is in window pixels and is neither scaled nor
  // rotated.
  const float tx = m.tx + offset.x, ty = m.ty + offset.y;
  for (size_t i = 0; i < nv; ++i) {
    const Vec2 p = in[i].pos;
    out[i].pos = {m.a * p.x + m.c * p.y + tx, m.b * p.x + m.d * p.y + ty};
    out[i].uv = in[i].uv;
    out[i].rgba = in[i].rgba;
  }
  if (alpha < 0.999f) {
    // Alpha as a fixed-point factor of 0..256, which replaces a float multiply per vertex with a
    // shift: 0.5 becomes 128, and a vertex alpha of 200 becomes 200 * 128 >> 8 = 100.
    const auto k = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 256.0f);
    for (size_t i = 0; i < nv; ++i) {
      const std::uint32_t c = out[i].rgba;
      out[i].rgba = (c & 0x00ffffffu) | ((((c >> 24) * k) >> 8) << 24);
    }
  }
  for (const UiDrawCmd& lc : local.commands) {
    if (lc.index_count == 0) continue;
    // command() reads the backdrop flag from the mesh, so the recorded flag is swapped in for the
    // call and the caller's own is put back straight after.
    const bool saved = blurred_backdrop;
    blurred_backdrop = lc.blurred_backdrop;
    UiDrawCmd& cmd = command(lc.texture, lc.alpha_texture);
    blurred_backdrop = saved;
    const size_t at = idx.size();
    idx.resize(at + lc.index_count);
    std::uint32_t* dst = idx.data() + at;
    const std::uint32_t* src = local.indices.data() + lc.first_index;
    for (std::uint32_t i = 0; i < lc.index_count; ++i) dst[i] = src[i] + base;
    cmd.index_count += lc.index_count;
  }
}

// Texture 0 without the alpha flag means a solid quad: the given uv is then ignored and all four
// corners sample the white texel. The quad is skipped only when both colours are clear, so a fade
// from clear to opaque is still drawn.
void UiMesh::quad(Vec2 min, Vec2 max, Vec4 uv, std::uint32_t top, std::uint32_t bottom, TextureId tex,
                  bool alpha_texture) {
  if ((top >> 24) == 0 && (bottom >> 24) == 0) return;
  UiDrawCmd& cmd = (tex == 0 && !alpha_texture) ? solid_command() : command(tex, alpha_texture);
  const bool solid = tex == 0 && !alpha_texture;
  // uv v0 is the texture's top row; local y points up, so max.y takes v0.
  const Vec2 uv_bl = solid ? white_uv_ : Vec2{uv.x, uv.w};
  const Vec2 uv_br = solid ? white_uv_ : Vec2{uv.z, uv.w};
  const Vec2 uv_tr = solid ? white_uv_ : Vec2{uv.z, uv.y};
  const Vec2 uv_tl = solid ? white_uv_ : Vec2{uv.x, uv.y};
  const std::uint32_t a = vertex(min, uv_bl, bottom);
  const std::uint32_t b = vertex({max.x, min.y}, uv_br, bottom);
  const std::uint32_t c = vertex(max, uv_tr, top);
  const std::uint32_t d = vertex({min.x, max.y}, uv_tl, top);
  auto& idx = list_->indices;
  // Two triangles that share the diagonal from bottom left to top right, both wound
  // counter-clockwise in the local frame.
  idx.insert(idx.end(), {a, b, c, a, c, d});
  cmd.index_count += 6;
}

void UiMesh::triangle(Vec2 a, Vec2 b, Vec2 c, std::uint32_t ca, std::uint32_t cb, std::uint32_t cc) {
  if ((ca >> 24) == 0 && (cb >> 24) == 0 && (cc >> 24) == 0) return;
  UiDrawCmd& cmd = solid_command();
  const std::uint32_t i = vertex(a, white_uv_, ca);
  const std::uint32_t j = vertex(b, white_uv_, cb);
  const std::uint32_t k = vertex(c, white_uv_, cc);
  auto& idx = list_->indices;
  idx.insert(idx.end(), {i, j, k});
  cmd.index_count += 3;
}

int UiMesh::segments(float radius) const {
  // Enough points that a corner looks round at its size on screen, and no more.
  const float px = radius * ppu_;
  // One segment per 4 pixels of radius plus 2, held to 2..10. A radius of 8 at 1 pixel per unit
  // gives 4 segments; 20 at 2 pixels per unit would give 12 and is cut to 10.
  return std::clamp(static_cast<int>(px / 4.0f) + 2, 2, kMaxSegments - 2);
}

namespace {
// Unit vectors around a quarter circle for each segment count, so shapes need no trig.
struct QuarterTable {
  // Row n holds n + 1 directions from 0 to 90 degrees, both ends included. Row 0 is not filled, so
  // n must be at least 1.
  Vec2 dir[kMaxSegments + 1][kMaxSegments + 1];
  QuarterTable() {
    for (int n = 1; n <= kMaxSegments; ++n)
      for (int i = 0; i <= n; ++i) {
        const float a = glm::radians(90.0f * static_cast<float>(i) / static_cast<float>(n));
        dir[n][i] = {std::cos(a), std::sin(a)};
      }
  }
};
const QuarterTable& quarter() {
  // Built on the first call and shared from then on.
  static const QuarterTable t;
  return t;
}
}  // namespace

// Writes 4 * (n + 1) points of the rectangle's outline moved inwards by `inset`, or outwards when
// it is negative. Rings made with the same n match point for point, which lets callers stitch two
// of them together by index.
void UiMesh::ring(Vec2 min, Vec2 max, float radius, float inset, int n, Vec2* out) const {
  const float half = 0.5f * std::min(max.x - min.x, max.y - min.y);
  radius = std::clamp(radius, 0.0f, std::max(half, 0.0f));
  // The corner centres stay put while the inset changes the arc. With radius 10, inset 2 gives
  // arcs of 8 and points 2 inside the edge; inset -2 gives arcs of 12 and points 2 outside. Once
  // the inset passes the radius, the arc shrinks to 0 and the centre moves in with the inset,
  // leaving a square corner.
  const float off = std::max(radius, inset);
  const float r = std::max(radius - inset, 0.0f);
  const Vec2 centres[4] = {
      {min.x + off, min.y + off}, {max.x - off, min.y + off}, {max.x - off, max.y - off}, {min.x + off, max.y - off}};
  const Vec2* d = quarter().dir[n];
  int k = 0;
  // Counter-clockwise from the bottom-left corner: each corner turns its quarter further.
  for (int i = 0; i <= n; ++i) out[k++] = centres[0] + Vec2{-d[i].x, -d[i].y} * r;
  for (int i = 0; i <= n; ++i) out[k++] = centres[1] + Vec2{d[i].y, -d[i].x} * r;
  for (int i = 0; i <= n; ++i) out[k++] = centres[2] + Vec2{d[i].x, d[i].y} * r;
  for (int i = 0; i <= n; ++i) out[k++] = centres[3] + Vec2{-d[i].y, d[i].x} * r;
}

// A fan from the centre fills the inner ring, and a band from there to the outer ring fades to
// clear, which smooths the edge without multisampling.
void UiMesh::rounded_rect(Vec2 min, Vec2 max, float radius, std::uint32_t top, std::uint32_t bottom, float feather_px) {
  if ((top >> 24) == 0 && (bottom >> 24) == 0) return;
  if (max.x <= min.x || max.y <= min.y) return;
  // An unrotated rectangle with square corners has no slanted edges to smooth, so a plain quad
  // will do. A rotated one goes on through the ring path to get its feather.
  const bool axis_aligned = std::fabs(xf_.b) < 1e-6f && std::fabs(xf_.c) < 1e-6f;
  if (radius <= 0 && axis_aligned) {
    quad(min, max, {0, 0, 1, 1}, top, bottom);
    return;
  }
  const float f = feather_px / std::max(ppu_, 1e-4f);
  const int n = segments(radius);
  const int count = 4 * (n + 1);
  Vec2 inner[kMaxRing], outer[kMaxRing];
  // The feather straddles the true edge, half inside and half outside, so the shape keeps its
  // apparent size.
  ring(min, max, radius, f * 0.5f, n, inner);
  ring(min, max, radius, -f * 0.5f, n, outer);
  const float h = max.y - min.y;
  // Outer ring points lie up to half a feather beyond the rectangle, so the fraction is clamped
  // before mix(). The height cannot be 0 here because empty rectangles returned earlier.
  auto colour_at = [&](float y) { return mix(top, bottom, std::clamp((max.y - y) / h, 0.0f, 1.0f)); };

  UiDrawCmd& cmd = solid_command();
  auto& idx = list_->indices;
  const Vec2 centre = (min + max) * 0.5f;
  const std::uint32_t c = vertex(centre, white_uv_, colour_at(centre.y));
  const auto base_in = static_cast<std::uint32_t>(list_->vertices.size());
  for (int i = 0; i < count; ++i) vertex(inner[i], white_uv_, colour_at(inner[i].y));
  const auto base_out = static_cast<std::uint32_t>(list_->vertices.size());
  // The outer points keep the colour of their height and lose only alpha, so the gradient runs on
  // through the feather.
  for (int i = 0; i < count; ++i) vertex(outer[i], white_uv_, with_alpha(colour_at(outer[i].y), 0.0f));
  for (int i = 0; i < count; ++i) {
    // The modulo joins the last point to the first and closes the ring.
    const auto j = static_cast<std::uint32_t>((i + 1) % count);
    const auto ui = static_cast<std::uint32_t>(i);
    idx.insert(idx.end(), {c, base_in + ui, base_in + j});
    idx.insert(idx.end(), {base_in + ui, base_out + ui, base_out + j, base_in + ui, base_out + j, base_in + j});
  }
  // Each ring point adds one fan triangle and two band triangles, 9 indices in all; 20 points make
  // 180.
  cmd.index_count += static_cast<std::uint32_t>(count * 9);
}

void UiMesh::rounded_outline(Vec2 min, Vec2 max, float radius, float width, std::uint32_t rgba) {
  if ((rgba >> 24) == 0 || width <= 0) return;
  const float f = 1.0f / std::max(ppu_, 1e-4f);
  const int n = segments(radius);
  const int count = 4 * (n + 1);
  // Outer feather, outer edge, inner edge: the inner side sits on the fill and needs no feather.
  Vec2 rings[3][kMaxRing];
  ring(min, max, radius, -f * 0.5f, n, rings[0]);
  ring(min, max, radius, f * 0.5f, n, rings[1]);
  // The inner edge is at least one pixel in. A thinner line would otherwise put it at or outside
  // the second ring, half a pixel in, and fold the band over.
  ring(min, max, radius, std::max(width, f), n, rings[2]);
  const std::uint32_t clear = with_alpha(rgba, 0);
  UiDrawCmd& cmd = solid_command();
  std::uint32_t base[3];
  for (int r = 0; r < 3; ++r) {
    base[r] = static_cast<std::uint32_t>(list_->vertices.size());
    const std::uint32_t col = r == 0 ? clear : rgba;
    for (int i = 0; i < count; ++i) vertex(rings[r][i], white_uv_, col);
  }
  auto& idx = list_->indices;
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < count; ++i) {
      const auto a = static_cast<std::uint32_t>(i), b = static_cast<std::uint32_t>((i + 1) % count);
      idx.insert(idx.end(), {base[r] + a, base[r + 1] + a, base[r + 1] + b, base[r] + a, base[r + 1] + b, base[r] + b});
    }
  // Two bands of two triangles per ring point, so 12 indices each.
  cmd.index_count += static_cast<std::uint32_t>(count * 12);
}

// Full colour up to half of `size` inside the edge, then a straight fade to clear half of `size`
// outside it. For size 20 the fade runs from 10 inside to 10 outside.
void UiMesh::soft_shadow(Vec2 min, Vec2 max, float radius, float size, std::uint32_t rgba) {
  if ((rgba >> 24) == 0 || size <= 0) return;
  // A blurred edge hides its corners' facets: half the points do.
  const int n = std::max(2, segments(radius + size) / 2 + 1);
  const int count = 4 * (n + 1);
  Vec2 inner[kMaxRing], outer[kMaxRing];
  ring(min, max, radius, size * 0.5f, n, inner);
  ring(min, max, radius + size * 0.5f, -size * 0.5f, n, outer);
  UiDrawCmd& cmd = solid_command();
  auto& idx = list_->indices;
  const std::uint32_t c = vertex((min + max) * 0.5f, white_uv_, rgba);
  const auto base_in = static_cast<std::uint32_t>(list_->vertices.size());
  for (int i = 0; i < count; ++i) vertex(inner[i], white_uv_, rgba);
  const auto base_out = static_cast<std::uint32_t>(list_->vertices.size());
  const std::uint32_t clear = with_alpha(rgba, 0);
  for (int i = 0; i < count; ++i) vertex(outer[i], white_uv_, clear);
  for (int i = 0; i < count; ++i) {
    const auto j = static_cast<std::uint32_t>((i + 1) % count);
    const auto ui = static_cast<std::uint32_t>(i);
    idx.insert(idx.end(), {c, base_in + ui, base_in + j});
    idx.insert(idx.end(), {base_in + ui, base_out + ui, base_out + j, base_in + ui, base_out + j, base_in + j});
  }
  cmd.index_count += static_cast<std::uint32_t>(count * 9);
}

// Unlike rounded_rect this has no feather, so curved edges are cut hard. The fan needs uv values
// for points anywhere on the outline, so they are worked out from position.
void UiMesh::rounded_textured(Vec2 min, Vec2 max, float radius, Vec4 uv, TextureId tex, std::uint32_t rgba) {
  if ((rgba >> 24) == 0 || max.x <= min.x || max.y <= min.y) return;
  if (radius <= 0) {
    quad(min, max, uv, rgba, rgba, tex, false);
    return;
  }
  const int n = segments(radius);
  const int count = 4 * (n + 1);
  Vec2 pts[kMaxRing];
  ring(min, max, radius, 0, n, pts);
  auto uv_at = [&](Vec2 p) {
    const float tx = (p.x - min.x) / (max.x - min.x);
    // Local y points up while v starts at the texture's top row, so the distance is measured from
    // max.y: a point on the top edge gets uv.y.
    const float ty = (max.y - p.y) / (max.y - min.y);
    return Vec2{uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
  };
  UiDrawCmd& cmd = command(tex, false);
  auto& idx = list_->indices;
  const Vec2 centre = (min + max) * 0.5f;
  const std::uint32_t c = vertex(centre, uv_at(centre), rgba);
  const auto base = static_cast<std::uint32_t>(list_->vertices.size());
  for (int i = 0; i < count; ++i) vertex(pts[i], uv_at(pts[i]), rgba);
  for (int i = 0; i < count; ++i)
    idx.insert(idx.end(),
               {c, base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>((i + 1) % count)});
  cmd.index_count += static_cast<std::uint32_t>(count * 3);
}

}  // namespace nl
