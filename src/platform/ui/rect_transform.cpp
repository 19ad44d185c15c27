/*
 * Turns an element's anchors, pivot, offset, scale and rotation into an affine map to window
 * pixels. place_in_parent handles one level: it takes in what game code changed on the Transform,
 * computes the frame and writes the result back, so even a const query can change the element.
 * compute_frame chains those levels from the root down, and size, screen_rect and the point tests
 * run it anew on each call. parts() stands apart and caches which UI components sit on the
 * element.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/graphic.h"
#include "platform/ui/list_layout.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace nl {

Affine2 Affine2::operator*(const Affine2& o) const {
  Affine2 r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

// Writes out only on success. out must not be this object, since a to d are still read after the
// first fields of out are set.
bool Affine2::invert(Affine2& out) const {
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

RectTransform::~RectTransform() {
  // A destroyed element must not stay pressed, dragged or hit-tested.
  if (UiSystem* ui = UiSystem::current()) ui->forget(&game_object());
}

void RectTransform::place(Vec2 anchor, Vec2 pivot_, Vec2 position, Vec2 size) {
  anchor_min = anchor_max = anchor;
  pivot = pivot_;
  anchored_position = position;
  size_delta = size;
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  pivot = {0.5f, 0.5f};
  // With left 10 and right 30 in a parent 200 wide, size_delta.x is -40 (width 160) and the centre
  // shifts by -10 to 90, so the element spans 10 to 170.
  size_delta = {-(left + right), -(bottom + top)};
  anchored_position = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

// Looks one level up only. Under a plain object without a RectTransform this is null, and
// compute_frame then treats the element as loose even if a Canvas sits higher.
RectTransform* RectTransform::parent_rect() const {
  Transform* p = game_object().transform().parent();
  return p ? p->game_object().get<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  for (Transform* t = &game_object().transform(); t; t = t->parent())
    if (Canvas* c = t->game_object().get<Canvas>()) return c;
  return nullptr;
}

namespace {

// The frame of a canvas root: local origin at its pivot, canvas units, y up -> window.
Affine2 canvas_frame(const RectTransform& rt, float s, Vec2 window, Vec2& size) {
  // A 1920x1080 window at scale 1.5 gives a root of 1280x720 units, and a centred pivot lands at
  // pixel (960, 540). s must not be zero.
  size = {window.x / s, window.y / s};
  Affine2 m;
  m.a = s;
  m.d = -s;
  m.tx = rt.pivot.x * size.x * s;
  m.ty = window.y - rt.pivot.y * size.y * s;
  return m;
}

}  // namespace

// Child frame inside the parent's frame, shared by the on-demand path here and the
// layout pass in UiSystem. Follows the Transform when game code changed it, and mirrors the
// result back into it.
Affine2 place_in_parent(RectTransform& rt, Vec2 parent_size, Vec2 parent_pivot, Vec2& size) {
  // The parent's bottom-left corner seen from its pivot: (-100, -50) for a centred 200x100 parent,
  // which puts anchor (1, 1) at (100, 50).
  const Vec2 pmin{-parent_pivot.x * parent_size.x, -parent_pivot.y * parent_size.y};
  const Vec2 amin = pmin + rt.anchor_min * parent_size;
  const Vec2 amax = pmin + rt.anchor_max * parent_size;
  size = (amax - amin) + rt.size_delta;
  const Vec2 ref = amin + (amax - amin) * rt.pivot;

  Transform& tr = rt.game_object().transform();
  const Vec3 lp = tr.local_position();
  // A Transform that differs from the mirror was moved by game code, and it wins over a change
  // made to the field since the last pass. This must run before pos is computed, or the move would
  // be overwritten.
  if (lp != rt.mirror_position_) rt.anchored_position = Vec2{lp.x, lp.y} - ref;
  const Quat lq = tr.local_rotation();
  if (lq != rt.mirror_rotation_) rt.rotation = tr.local_euler_angles().z;
  const Vec3 ls = tr.local_scale();
  if (ls != rt.mirror_scale_) rt.scale = {ls.x, ls.y};

  const Vec2 pos = ref + rt.anchored_position;
  if (pos.x != lp.x || pos.y != lp.y) tr.set_local_position({pos.x, pos.y, lp.z});
  // Read back rather than copied, so the exact comparison in the next pass matches what the
  // Transform really holds.
  rt.mirror_position_ = tr.local_position();
  // Written only when the field or the Transform changed. Rewriting every pass would send the
  // angle through Euler and quaternion conversions again and again. The x and y angles are kept.
  if (rt.rotation != rt.mirror_rotation_deg_ || lq != rt.mirror_rotation_) {
    const Vec3 e = tr.local_euler_angles();
    tr.set_local_euler_angles({e.x, e.y, rt.rotation});
    rt.mirror_rotation_deg_ = rt.rotation;
    rt.mirror_rotation_ = tr.local_rotation();
  }
  if (ls.x != rt.scale.x || ls.y != rt.scale.y) tr.set_local_scale({rt.scale.x, rt.scale.y, ls.z});
  rt.mirror_scale_ = tr.local_scale();

  const float rad = glm::radians(rt.rotation);
  const float cs = std::cos(rad), sn = std::sin(rad);
  Affine2 m;
  m.a = cs * rt.scale.x;
  m.b = sn * rt.scale.x;
  m.c = -sn * rt.scale.y;
  m.d = cs * rt.scale.y;
  m.tx = pos.x;
  m.ty = pos.y;
  return m;
}

// Computes frame and size of rt by walking up to its canvas (not cached).
static bool compute_frame(const RectTransform& rt, Affine2& out, Vec2& size) {
  const GameObject& go = rt.game_object();
  if (const Canvas* c = go.get<Canvas>()) {
    const UiSystem* ui = UiSystem::current();
    const Vec2 window = ui ? ui->window_size() : Vec2{1280, 720};
    out = canvas_frame(rt, c->scale_factor(), window, size);
    return true;
  }
  const RectTransform* parent = rt.parent_rect();
  if (!parent) {
    // A loose element: treat it as sitting on a 1280x720 screen-sized root.
    Vec2 psize{1280, 720};
    if (const UiSystem* ui = UiSystem::current()) psize = ui->window_size();
    Affine2 root;
    root.d = -1;
    root.ty = psize.y;
    out = root * place_in_parent(const_cast<RectTransform&>(rt), psize, {0, 0}, size);
    return true;
  }
  Affine2 pf;
  Vec2 psize;
  // The parent comes first because the child needs its final size, and place_in_parent may update
  // the parent's own fields from its Transform. The cost grows with the depth of the element.
  if (!compute_frame(*parent, pf, psize)) return false;
  out = pf * place_in_parent(const_cast<RectTransform&>(rt), psize, parent->pivot, size);
  return true;
}

Vec2 RectTransform::size() const {
  Affine2 m;
  Vec2 s{0, 0};
  compute_frame(*this, m, s);
  return s;
}

Affine2 RectTransform::local_to_window() const {
  Affine2 m;
  Vec2 s;
  compute_frame(*this, m, s);
  return m;
}

Rect RectTransform::screen_rect() const {
  Affine2 m;
  Vec2 s{0, 0};
  compute_frame(*this, m, s);
  const Vec2 mn{-pivot.x * s.x, -pivot.y * s.y};
  // All four corners are needed: under rotation any of them can be the extreme one. A 100x100
  // square turned by 45 degrees has bounds about 141 wide.
  const Vec2 corners[4] = {m.apply(mn), m.apply({mn.x + s.x, mn.y}), m.apply({mn.x, mn.y + s.y}), m.apply(mn + s)};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& p : corners) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::screen_to_local(Vec2 window_point, Vec2& local) const {
  Affine2 inv;
  if (!local_to_window().invert(inv)) return false;
  local = inv.apply(window_point);
  return true;
}

bool RectTransform::contains_screen_point(Vec2 window_point) const {
  Vec2 l;
  if (!screen_to_local(window_point, l)) return false;
  const Vec2 s = size();
  const Vec2 mn{-pivot.x * s.x, -pivot.y * s.y};
  // The max edges are excluded, so a point on the border shared by two neighbours hits just one of
  // them.
  return l.x >= mn.x && l.y >= mn.y && l.x < mn.x + s.x && l.y < mn.y + s.y;
}

const RectTransform::Parts& RectTransform::parts() {
  const auto& comps = game_object().components();
  // The count starts at the largest size_t, which forces a scan on the first call; later calls
  // rescan when the number of components differs.
  if (parts_.component_count == comps.size()) return parts_;
  parts_ = Parts{};
  parts_.component_count = comps.size();
  for (const auto& c : comps) {
    Component* comp = c.get();
    // The tests are independent because one component can fill several roles: a ScrollView sets
    // both scroll and has_handler. Graphics beyond the fourth are not recorded.
    if (auto* g = dynamic_cast<Graphic*>(comp)) {
      if (parts_.graphic_count < 4) parts_.graphics[parts_.graphic_count++] = g;
    }
    if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) parts_.group = cg;
    if (auto* sv = dynamic_cast<ScrollView*>(comp)) parts_.scroll = sv;
    if (auto* m = dynamic_cast<RectMask*>(comp)) parts_.mask = m;
    if (auto* l = dynamic_cast<ListLayout*>(comp)) parts_.list = l;
    if (auto* sel = dynamic_cast<Selectable*>(comp)) parts_.selectable = sel;
    if (auto* fs = dynamic_cast<FocusScope*>(comp)) parts_.scope = fs;
    if (dynamic_cast<PointerHandler*>(comp)) parts_.has_handler = true;
  }
  return parts_;
}

}  // namespace nl

NL_REFLECT_NAMED(nl::RectTransform, RectTransform) {
  // Adding the difference to size_delta also works for stretched anchors: at width 160 with
  // size_delta.x -40, setting 180 gives -20.
  property(
      "width", [](const nl::RectTransform& r) { return r.width(); },
      [](nl::RectTransform& r, float w) { r.size_delta.x += w - r.width(); });
  property(
      "height", [](const nl::RectTransform& r) { return r.height(); },
      [](nl::RectTransform& r, float h) { r.size_delta.y += h - r.height(); });
  property(
      "x", [](const nl::RectTransform& r) { return r.anchored_position.x; },
      [](nl::RectTransform& r, float v) { r.anchored_position.x = v; });
  property(
      "y", [](const nl::RectTransform& r) { return r.anchored_position.y; },
      [](nl::RectTransform& r, float v) { r.anchored_position.y = v; });
  property(
      "scale", [](const nl::RectTransform& r) { return r.scale.x; },
      [](nl::RectTransform& r, float v) {
        r.scale = {v, v};
      });
  property(
      "rotation", [](const nl::RectTransform& r) { return r.rotation; },
      [](nl::RectTransform& r, float v) { r.rotation = v; });
}
