// Renders the game's icon (icon_art.cpp) with the engine's own renderer, offscreen, and
// writes it as the hicolor theme's PNGs:  nitrolane_icon OUT_DIR SIZE...
// gives OUT_DIR/<SIZE>x<SIZE>/apps/nitrolane.png for each size. The build runs it, so the
// icons always match the art. The renderer has no transparent target, so the art is drawn
// twice, over black and over white: the difference between the two is the transparency.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "icon_art.h"
#include "platform/core/engine.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/ui_system.h"

namespace {

constexpr int kSide = 1024;  // drawn at this size, then averaged down: smooth edges at every size

// Premultiplied RGBA as floats, rows top to bottom.
struct Picture {
  int side = 0;
  std::vector<float> px;
};

bool draw(nl::Color backdrop, nl::FrameImage& out, std::string& error) {
  nl::Engine engine;
  nl::UiSystem::Settings settings;
  settings.reference_resolution = {static_cast<float>(kSide), static_cast<float>(kSide)};
  auto& ui = engine.add_subsystem(std::make_unique<nl::UiSystem>(settings));
  ui.set_read_input(false);
  nl::RenderSystem::Options o;
  o.offscreen = true;
  o.width = kSide;
  o.height = kSide;
  auto& render = engine.add_subsystem(std::make_unique<nl::RenderSystem>(o));
  if (!render.ok() || !render.has_gl()) {
    error = "no OpenGL context for offscreen drawing: " + render.error();
    return false;
  }
  ui.set_window_size(kSide, kSide);
  engine.scenes().register_builder(0, [backdrop](nl::Scene& s) { nl::icon::build_icon(s, kSide, backdrop); });
  engine.scenes().load_scene_now(0);
  engine.frame(1.0f / 60);
  bool got = false;
  nl::Screenshot::capture_image([&](const nl::FrameImage& img) {
    out = img;
    got = true;
  });
  engine.frame(1.0f / 60);
  if (!got || out.width != kSide || out.height != kSide) {
    error = "the renderer gave no frame";
    return false;
  }
  return true;
}

Picture unmix(const nl::FrameImage& on_black, const nl::FrameImage& on_white) {
  Picture p;
  p.side = kSide;
  p.px.resize(static_cast<size_t>(kSide) * kSide * 4);
  for (size_t i = 0; i < static_cast<size_t>(kSide) * kSide; ++i) {
    float spread = 0;
    for (int c = 0; c < 3; ++c) spread += on_white.rgba[i * 4 + c] - on_black.rgba[i * 4 + c];
    const float alpha = std::clamp(1.0f - spread / (3.0f * 255.0f), 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) p.px[i * 4 + c] = std::min(on_black.rgba[i * 4 + c] / 255.0f, alpha);
    p.px[i * 4 + 3] = alpha;
  }
  return p;
}

// Area average: each output pixel is the mean of the source area it covers.
nl::FrameImage scaled(const Picture& src, int side) {
  nl::FrameImage out;
  out.width = out.height = side;
  out.rgba.resize(static_cast<size_t>(side) * side * 4);
  const double step = static_cast<double>(src.side) / side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      double sum[4] = {0, 0, 0, 0}, weight = 0;
      const double x0 = x * step, x1 = (x + 1) * step, y0 = y * step, y1 = (y + 1) * step;
      for (int sy = static_cast<int>(y0); sy < static_cast<int>(std::ceil(y1)); ++sy) {
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < static_cast<int>(std::ceil(x1)); ++sx) {
          const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          const float* p = &src.px[(static_cast<size_t>(sy) * src.side + sx) * 4];
          for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
          weight += w;
        }
      }
      const double a = sum[3] / weight;
      std::uint8_t* o = &out.rgba[(static_cast<size_t>(y) * side + x) * 4];
      for (int c = 0; c < 3; ++c)
        o[c] = static_cast<std::uint8_t>(std::lround(a > 0 ? std::clamp(sum[c] / weight / a, 0.0, 1.0) * 255 : 0));
      o[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  nl::FrameImage on_black, on_white;
  std::string error;
  if (!draw({0, 0, 0, 1}, on_black, error) || !draw({1, 1, 1, 1}, on_white, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  const Picture icon = unmix(on_black, on_white);
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    if (side < 1 || side > kSide) {
      std::fprintf(stderr, "%s: size %s is not from 1 to %d\n", argv[0], argv[i], kSide);
      return 2;
    }
    const std::string size = std::to_string(side);
    const std::filesystem::path path = std::filesystem::path(argv[1]) / (size + "x" + size) / "apps" / "nitrolane.png";
    if (!nl::Screenshot::write_png(path, scaled(icon, side))) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.string().c_str());
      status = 1;
    }
  }
  nl::Prefs::set_store(nullptr);
  return status;
}
