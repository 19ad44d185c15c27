/*
 * Holds the CPU side of the textures in one table, where an id is an index. create() fills a slot,
 * update() rewrites texels and widens a changed rectangle, and destroy() frees the slot for a
 * later create(). Each of these raises the record's version, so a change can be noticed by
 * comparing numbers.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cstring>

#include "platform/render/render_internal.h"

namespace nl {

std::vector<TextureRecord>& texture_records() {
  static std::vector<TextureRecord> records = [] {
    std::vector<TextureRecord> r(1);
    r[0].live = true;
    r[0].w = r[0].h = 1;
    r[0].pixels = {255, 255, 255, 255};
    return r;
  }();
  return records;
}

GpuHooks& gpu_hooks() {
  static GpuHooks hooks;
  return hooks;
}

namespace {
int bytes_per_texel(TextureFormat f) { return f == TextureFormat::r8 ? 1 : 4; }
TextureRecord* record(TextureId id) {
  auto& r = texture_records();
  if (id >= r.size() || !r[id].live) return nullptr;
  return &r[id];
}
}  // namespace

TextureId Textures::create(int w, int h, TextureFormat format, const void* pixels, bool linear_filter) {
  if (w <= 0 || h <= 0) return 0;
  auto& recs = texture_records();
  TextureId id = 0;
  // The lowest free slot is reused: after destroy(3), a create() may return 3 again. Holders must
  // drop an id once it is destroyed, or they will reach the newcomer.
  for (TextureId i = 1; i < recs.size(); ++i)
    if (!recs[i].live) {
      id = i;
      break;
    }
  if (id == 0) {
    recs.emplace_back();
    id = static_cast<TextureId>(recs.size() - 1);
  }
  TextureRecord& t = recs[id];
  // Saved before the reset below, which would otherwise restart the count and let a new texture
  // pass for the slot's former one.
  const unsigned version = t.version + 1;
  t = TextureRecord{};
  t.live = true;
  t.w = w;
  t.h = h;
  t.format = format;
  t.linear = linear_filter;
  const size_t n = static_cast<size_t>(w) * h * bytes_per_texel(format);
  t.pixels.assign(n, 0);
  if (pixels) std::memcpy(t.pixels.data(), pixels, n);
  t.version = version;
  t.full_upload = true;
  return id;
}

void Textures::update(TextureId id, int x, int y, int w, int h, const void* pixels) {
  TextureRecord* t = record(id);
  if (!t || id == 0 || !pixels) return;
  const int bpp = bytes_per_texel(t->format);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, t->w), y1 = std::min(y + h, t->h);
  if (x1 <= x0 || y1 <= y0) return;
  const auto* src = static_cast<const std::uint8_t*>(pixels);
  for (int row = y0; row < y1; ++row) {
    // Steps over the clipped part of the source while keeping its full row length w: with x = -2
    // and w = 4, copying starts at the third texel of each row.
    const std::uint8_t* s = src + (static_cast<size_t>(row - y) * w + (x0 - x)) * bpp;
    std::uint8_t* d = t->pixels.data() + (static_cast<size_t>(row) * t->w + x0) * bpp;
    std::memcpy(d, s, static_cast<size_t>(x1 - x0) * bpp);
  }
  // A width of 0 means no changed area yet. Otherwise the box grows to hold both: (0, 0, 4, 4) and
  // (10, 10, 2, 2) become (0, 0, 12, 12).
  if (t->dw <= 0) {
    t->dx = x0, t->dy = y0, t->dw = x1 - x0, t->dh = y1 - y0;
  } else {
    const int nx0 = std::min(t->dx, x0), ny0 = std::min(t->dy, y0);
    const int nx1 = std::max(t->dx + t->dw, x1), ny1 = std::max(t->dy + t->dh, y1);
    t->dx = nx0, t->dy = ny0, t->dw = nx1 - nx0, t->dh = ny1 - ny0;
  }
  ++t->version;
}

void Textures::destroy(TextureId id) {
  TextureRecord* t = record(id);
  if (!t || id == 0) return;
  if (gpu_hooks().release_texture) gpu_hooks().release_texture(id);
  t->live = false;
  t->pixels.clear();
  t->pixels.shrink_to_fit();
  ++t->version;
}

bool Textures::exists(TextureId id) { return record(id) != nullptr; }
int Textures::width(TextureId id) {
  const TextureRecord* t = record(id);
  return t ? t->w : 0;
}
int Textures::height(TextureId id) {
  const TextureRecord* t = record(id);
  return t ? t->h : 0;
}
TextureFormat Textures::format(TextureId id) {
  const TextureRecord* t = record(id);
  return t ? t->format : TextureFormat::rgba8;
}
// The pointer leads into the record itself, so fetch it again after a create(), which may grow the
// table and move the records.
const std::vector<std::uint8_t>* Textures::pixels(TextureId id) {
  const TextureRecord* t = record(id);
  return t ? &t->pixels : nullptr;
}
int Textures::count() {
  int n = 0;
  auto& r = texture_records();
  for (size_t i = 1; i < r.size(); ++i) n += r[i].live ? 1 : 0;
  return n;
}

}  // namespace nl
