/*
 * Draws a panel near the window's top-left corner with smoothed CPU and GPU milliseconds per
 * render pass, their totals and the draw counts. draw_pass_timer_overlay updates the running
 * averages, switches the mesh to window pixels and writes the rows from top to bottom, with line
 * placing the glyphs and width right-aligning the figures. The averages are static and carry over
 * between calls. The mesh's earlier transform and clip are not restored afterwards.
 */
#include "platform/ui/pass_timer_overlay.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/font.h"
#include "platform/ui/ui_mesh.h"

namespace nl {

namespace {

constexpr int kTextPx = 14;
constexpr float kSmoothing = 0.1f;  // share of the newest frame in the shown figures

struct Smoothed {
  double cpu[kRenderPasses] = {};
  double gpu[kRenderPasses] = {};
  bool primed = false;
};

// One line of ASCII text with its top-left at window pixel (x, y). The mesh maps local
// (x, y up) to window (x, -y).
void line(UiMesh& mesh, Font& font, TextureId atlas, float x, float y, const char* text, std::uint32_t rgba) {
  const float baseline = std::round(y + font.ascender(kTextPx));
  for (const char* p = text; *p; ++p) {
    const Glyph& g = font.glyph(static_cast<unsigned char>(*p), kTextPx);
    // A glyph without a bitmap, such as a space, draws nothing but still moves the pen below.
    if (g.w > 0 && g.h > 0) {
      const float gx = std::round(x + g.bearing_x), gy = baseline - g.bearing_y;
      mesh.quad({gx, -(gy + g.h)}, {gx + g.w, -gy}, g.uv, rgba, rgba, atlas, true);
    }
    x += g.advance;
  }
}

float width(Font& font, const char* text) {
  float w = 0;
  for (const char* p = text; *p; ++p) w += font.glyph(static_cast<unsigned char>(*p), kTextPx).advance;
  return w;
}

}  // namespace

void draw_pass_timer_overlay(UiMesh& mesh, FontLibrary& fonts, const RenderStats& stats) {
  static Smoothed shown;
  for (int i = 0; i < kRenderPasses; ++i) {
    // The first frame is taken whole, so the figures do not climb from 0. After that, a shown 2.0
    // ms and a new 3.0 ms give 2.1 ms.
    const double k = shown.primed ? kSmoothing : 1.0;
    shown.cpu[i] += (stats.cpu_ms[i] - shown.cpu[i]) * k;
    shown.gpu[i] += (stats.gpu_ms[i] - shown.gpu[i]) * k;
  }
  shown.primed = true;

  Affine2 to_window;
  to_window.d = -1;
  mesh.set_transform(to_window, 1.0f);
  mesh.clear_clip();
  const float x0 = 8, y0 = 8, row = static_cast<float>(kTextPx) + 4;
  // The three extra rows are the heading, the total and the draw counts. The 12 added to the panel
  // height is 6 above the rows and 6 below.
  const int rows = kRenderPasses + 3;
  mesh.rounded_rect({x0, -(y0 + row * rows + 12)}, {x0 + 300, -y0}, 6, 0xc0101010u, 0xc0101010u);
  Font& font = fonts.regular();
  const TextureId atlas = fonts.atlas().texture();
  const std::uint32_t white = 0xffffffffu, dim = 0xffb0b0b0u;
  // Three columns: the name left-aligned, the figures right-aligned under their heading.
  const float name_x = x0 + 8, cpu_right = x0 + 190, gpu_right = x0 + 285;
  char buf[64];
  float y = y0 + 6;
  // Both figures share buf, so the CPU text is drawn before the GPU text overwrites it. y moves on
  // at the end, which makes the order of calls the order of rows.
  auto row_of = [&](const char* name, double cpu, double gpu, std::uint32_t rgba) {
    line(mesh, font, atlas, name_x, y, name, rgba);
    std::snprintf(buf, sizeof buf, "%.2f", cpu);
    line(mesh, font, atlas, cpu_right - width(font, buf), y, buf, rgba);
    if (stats.gpu_timed) {
      std::snprintf(buf, sizeof buf, "%.2f", gpu);
      line(mesh, font, atlas, gpu_right - width(font, buf), y, buf, rgba);
    }
    y += row;
  };
  line(mesh, font, atlas, name_x, y, "pass", dim);
  line(mesh, font, atlas, cpu_right - width(font, "cpu ms"), y, "cpu ms", dim);
  const char* gpu_head = stats.gpu_timed ? "gpu ms" : "no GPU timer";
  line(mesh, font, atlas, gpu_right - width(font, gpu_head), y, gpu_head, dim);
  y += row;
  double cpu_total = 0, gpu_total = 0;
  for (int i = 0; i < kRenderPasses; ++i) {
    cpu_total += shown.cpu[i];
    gpu_total += shown.gpu[i];
    row_of(render_pass_name(static_cast<RenderPass>(i)), shown.cpu[i], shown.gpu[i], white);
  }
  row_of("total", cpu_total, gpu_total, white);
  std::snprintf(buf, sizeof buf, "draws %d   triangles %d", stats.draw_calls, stats.triangles);
  line(mesh, font, atlas, name_x, y, buf, dim);
}

}  // namespace nl
