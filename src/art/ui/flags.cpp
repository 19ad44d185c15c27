/*
 * Paints small flags in memory and uploads them as textures, one for each language code.
 * flag_texture answers from its map when it can; otherwise draw fills a Canvas layer by layer,
 * later layers covering earlier ones, and the pixels become a new texture. Shapes are yes-or-no
 * tests on a point in 0..1 coordinates, and Canvas turns them into smooth edges by sampling.
 */
#include "art/ui/flags.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace nl::game::art {

namespace {

// A 3:2 image. The shape tests scale u by kFlagAspect to measure in flag heights, so circles come
// out round only while that equals kW / kH.
constexpr int kW = 96, kH = 64;

struct Rgb {
  std::uint8_t r, g, b;
};

class Canvas {
 public:
  // Starts opaque white; paint leaves alpha alone, so the flag stays opaque.
  Canvas() : px_(static_cast<size_t>(kW * kH * 4), 255) {}
  void set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    std::uint8_t* p = &px_[static_cast<size_t>((y * kW + x) * 4)];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
  }
  // Fills where inside(u, v) holds, u and v in 0..1 from the top left, 4x4 samples a pixel.
  template <typename F>
  void paint(Rgb c, F&& inside) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            if (inside((x + (sx + 0.5f) / 4) / kW, (y + (sy + 0.5f) / 4) / kH)) ++hits;
        if (hits == 0) continue;
        std::uint8_t* p = &px_[static_cast<size_t>((y * kW + x) * 4)];
        // The share of samples hit blends old and new colour: 8 of 16 hits turn a channel of 10
        // under white into 132, and 16 hits replace it.
        const float a = hits / 16.0f;
        p[0] = static_cast<std::uint8_t>(p[0] + (c.r - p[0]) * a);
        p[1] = static_cast<std::uint8_t>(p[1] + (c.g - p[1]) * a);
        p[2] = static_cast<std::uint8_t>(p[2] + (c.b - p[2]) * a);
      }
  }
  // Needs at least one colour. Each band is painted from its start to the far edge and the next
  // covers the rest, so no seam opens between them. With three rows the second starts at 64 / 3 =
  // 21.33, and pixel row 21 gets three quarters of its colour.
  void bands(const std::vector<Rgb>& colours, bool vertical) {
    const int n = static_cast<int>(colours.size());
    paint(colours[0], [](float, float) { return true; });
    for (int i = 1; i < n; ++i)
      paint(colours[static_cast<size_t>(i)], [=](float u, float v) { return (vertical ? u : v) >= float(i) / n; });
  }
  const std::vector<std::uint8_t>& pixels() const { return px_; }

 private:
  std::vector<std::uint8_t> px_;
};

// Inside a five-pointed star of outer radius r at (cx, cy) (radius in flag heights), one
// point towards `turn` radians from the +x axis: the even-odd test over its ten corners.
bool in_star(float u, float v, float cx, float cy, float r, float turn) {
  const float x = (u - cx) * kFlagAspect, y = v - cy;
  // No corner lies beyond r, so points outside the circle skip the corner work.
  if (x * x + y * y > r * r) return false;
  const float pi = 3.14159265f;
  float px[10], py[10];
  for (int i = 0; i < 10; ++i) {
    // Corners alternate between tips and notches, 36 degrees apart; the ratio 0.382 lines up the
    // edges of a regular star.
    const float rr = i % 2 == 0 ? r : r * 0.382f;
    const float a = turn + i * pi / 5;
    px[i] = rr * std::cos(a);
    py[i] = rr * std::sin(a);
  }
  bool in = false;
  // An edge counts only if its ends lie on different sides of y, which also keeps the divisor from
  // being zero.
  for (int i = 0, j = 9; i < 10; j = i++)
    if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
  return in;
}

// Every branch first covers the whole canvas, so none depends on its initial white.
void draw(Canvas& c, std::string_view code) {
  const Rgb white{255, 255, 255};
  if (code == "tr") {
    const Rgb red{227, 10, 23};
    c.paint(red, [](float, float) { return true; });
    auto disc = [](float u, float v, float cx, float r) {
      const float x = (u - cx) * kFlagAspect, y = v - 0.5f;
      return x * x + y * y <= r * r;
    };
    // The crescent is one disc minus a smaller one shifted right, tested together so the red field
    // needs no repainting.
    c.paint(white, [&](float u, float v) { return disc(u, v, 0.36f, 0.25f) && !disc(u, v, 0.405f, 0.2f); });
    // A turn of pi points one tip left, towards the crescent.
    c.paint(white, [](float u, float v) { return in_star(u, v, 0.565f, 0.5f, 0.125f, 3.14159265f); });
  } else if (code == "de") {
    c.bands({{0, 0, 0}, {221, 0, 0}, {255, 206, 0}}, false);
  } else if (code == "es") {
    const Rgb red{198, 11, 30}, yellow{255, 196, 0};
    c.paint(red, [](float, float) { return true; });
    // The middle band is half the height, which bands() cannot do as it splits evenly.
    c.paint(yellow, [](float, float v) { return v >= 0.25f && v < 0.75f; });
  } else if (code == "fr") {
    c.bands({{0, 35, 149}, white, {237, 41, 57}}, true);
  } else if (code == "pt") {
    const Rgb green{0, 102, 0}, red{255, 0, 0}, yellow{255, 204, 0};
    c.paint(red, [](float, float) { return true; });
    c.paint(green, [](float u, float) { return u < 0.4f; });
    c.paint(yellow, [](float u, float v) {
      const float x = (u - 0.4f) * kFlagAspect, y = v - 0.5f;
      const float d = x * x + y * y;
      return d <= 0.22f * 0.22f && d >= 0.17f * 0.17f;
    });
    c.paint(white, [](float u, float v) {
      const float x = (u - 0.4f) * kFlagAspect, y = v - 0.5f;
      return x * x + y * y < 0.17f * 0.17f && std::fabs(x) < 0.1f && y > -0.12f && y < 0.14f;
    });
    // Set in by 0.025 from the white shield on each side; the circle of radius 0.1 rounds its
    // corners.
    c.paint(red, [](float u, float v) {
      const float x = (u - 0.4f) * kFlagAspect, y = v - 0.5f;
      return std::fabs(x) < 0.075f && y > -0.095f && y < 0.115f && x * x + (y - 0.02f) * (y - 0.02f) < 0.01f;
    });
  } else if (code == "ru") {
    c.bands({white, {0, 57, 166}, {213, 43, 30}}, false);
  } else if (code == "en") {
    // The Union flag: blue field, white and red diagonals, the white-edged red cross.
    const Rgb blue{1, 33, 105}, red{200, 16, 46};
    c.paint(blue, [](float, float) { return true; });
    // w is a horizontal distance as a share of the flag's width, not one measured across the
    // stripe.
    auto diag = [](float u, float v, float w) {
      const float x = u * kFlagAspect, y = v;
      const float d1 = std::fabs(x / kFlagAspect - y), d2 = std::fabs(x / kFlagAspect - (1 - y));
      return d1 < w || d2 < w;
    };
    c.paint(white, [&](float u, float v) { return diag(u, v, 0.1f); });
    c.paint(red, [&](float u, float v) { return diag(u, v, 0.035f); });
    // Drawn after the diagonals to cover their crossing. The half widths differ because u spans
    // 1.5 heights: 0.11 * 1.5 = 0.165, close to 0.17.
    c.paint(white, [](float u, float v) { return std::fabs(u - 0.5f) < 0.11f || std::fabs(v - 0.5f) < 0.17f; });
    c.paint(red, [](float u, float v) { return std::fabs(u - 0.5f) < 0.065f || std::fabs(v - 0.5f) < 0.1f; });
  } else {
    // Any other code, even an empty one, gets plain grey.
    c.paint({120, 125, 135}, [](float, float) { return true; });
  }
}

}  // namespace

TextureId flag_texture(std::string_view language_code) {
  static std::map<std::string, TextureId, std::less<>> made;
  auto it = made.find(language_code);
  // A texture may have been destroyed since it was made; then the flag is drawn again and the
  // stale id overwritten.
  if (it != made.end() && Textures::exists(it->second)) return it->second;
  Canvas c;
  draw(c, language_code);
  const TextureId id = Textures::create(kW, kH, TextureFormat::rgba8, c.pixels().data(), true);
  made[std::string(language_code)] = id;
  return id;
}

}  // namespace nl::game::art
