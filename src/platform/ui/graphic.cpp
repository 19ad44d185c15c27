#include "platform/ui/graphic.h"

#include <cstring>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh.h"

namespace nl {

RectTransform* Graphic::rect_transform() const { return game_object().get<RectTransform>(); }

void Graphic::key_put(std::vector<std::uint32_t>& k, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  k.push_back(bits);
}

void Graphic::key_put(std::vector<std::uint32_t>& k, const Color& c) { k.push_back(pack_rgba(c)); }

void Graphic::draw(UiMesh& mesh, const RectTransform& rt, float alpha) {
  scratch_.clear();
  if (!build_key(scratch_, rt, mesh)) {
    populate(mesh, rt, alpha);
    return;
  }
  if (scratch_ != key_ || kept_.commands.empty()) {
    key_ = scratch_;
    kept_.clear();
    UiMesh rec(kept_);
    rec.set_transform(mesh.transform(), mesh.pixels_per_unit());
    rec.set_solid_source(mesh.glyph_texture(), mesh.white_uv());
    rec.set_recording(true);
    populate(rec, rt, 1.0f);
    // Room to grow (a counter gaining a digit, a longer word in another language), so that
    // the frames after the first build of an element do not allocate.
    if (kept_.vertices.capacity() < 2 * kept_.vertices.size()) kept_.vertices.reserve(2 * kept_.vertices.size());
    if (kept_.indices.capacity() < 2 * kept_.indices.size()) kept_.indices.reserve(2 * kept_.indices.size());
    if (kept_.commands.empty()) {
      // Nothing to draw (fully transparent, empty text): remember that too.
      UiDrawCmd none;
      none.index_count = 0;
      kept_.commands.push_back(none);
    }
  }
  mesh.replay(kept_, alpha, draw_offset(mesh, rt));
}

}  // namespace nl
