/*
 * Lays out canvases, draws them, and routes touches, wheel and keys to the controls on them.
 * Layout flattens the canvas trees into one node list in drawing order, bottom to top; rendering
 * walks it forwards and hit testing walks it backwards. Node indices and pointers hold only until
 * the list is rebuilt or cleared, which is why objects that go away have to be reported through
 * forget() or scene_unloading(). Events mark the layout stale once and then share one rebuild,
 * while rendering lays out anew. Presses, drags and key holds are kept between frames, so that a
 * release reaches the control that took the press.
 */
#include "platform/ui/ui_system.h"
#include "platform/core/current_stack.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/list_layout.h"
#include "platform/ui/pass_timer_overlay.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/registry.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_mesh.h"

namespace nl {

// Returns the transform from the element's frame to its parent's and writes the resolved size to
// `size`.
Affine2 place_in_parent(RectTransform& rt, Vec2 parent_size, Vec2 parent_pivot, Vec2& size);

namespace {

// Rectangles are x, y, width, height, and a negative width means no clip at all. Rectangles that
// do not meet must therefore give width 0, never negative: 0..100 and 150..200 would give -50,
// which would read as unclipped.
Vec4 intersect(Vec4 a, Vec4 b) {
  if (a.z < 0) return b;
  if (b.z < 0) return a;
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The right and bottom edges are excluded, so a point on the border of two adjoining rectangles
// belongs to one of them.
bool inside(Vec4 clip, Vec2 p) {
  return clip.z < 0 || (p.x >= clip.x && p.y >= clip.y && p.x < clip.x + clip.z && p.y < clip.y + clip.w);
}

// A canvas below another is laid out as an ordinary element of the outer one, so layout() must not
// start from it a second time.
bool nested_canvas(const Canvas& c) {
  for (const Transform* t = c.game_object().transform().parent(); t; t = t->parent())
    if (t->game_object().get<Canvas>()) return true;
  return false;
}
}  // namespace

UiSystem::UiSystem() : UiSystem(Settings{}) {}

UiSystem::UiSystem(Settings settings)
    : focus_(std::make_unique<FocusNavigator>(*this)), settings_(std::move(settings)) {
  CurrentStack<UiSystem>::push(this);
  // Room for a typical frame up front, so that the lists seldom need to grow while drawing or
  // handling events.
  draw_list_.vertices.reserve(16384);
  draw_list_.indices.reserve(32768);
  draw_list_.commands.reserve(256);
  nodes_.reserve(512);
  stack_.reserve(128);
  touches_.reserve(16);
  pending_.reserve(16);
  scroll_pending_.reserve(4);
  key_holds_.reserve(8);
  sorted_.reserve(16);
}

UiSystem::~UiSystem() {
  // The renderer was given a pointer to draw_list_, which is about to be destroyed.
  if (RenderSystem* r = RenderSystem::current()) r->set_ui_draw_list(nullptr);
  CurrentStack<UiSystem>::remove(this);
}

UiSystem* UiSystem::current() { return CurrentStack<UiSystem>::top(); }

FontLibrary& UiSystem::fonts() {
  // Created on first use, so the font settings are not touched until something needs a glyph.
  if (!fonts_) fonts_ = std::make_unique<FontLibrary>(settings_.regular_font, settings_.bold_font);
  return *fonts_;
}

// A size that is not positive is ignored and the last good one stays. A size set here holds until
// layout() finds a live renderer's size or a resize event, which take over.
void UiSystem::set_window_size(int w, int h) {
  if (w > 0 && h > 0) window_ = {static_cast<float>(w), static_cast<float>(h)};
  window_set_ = true;
  layout_fresh_ = false;
}

void UiSystem::set_ui_scale(float s, bool remember) {
  // std::clamp would let a NaN through, since its comparisons all fail, and the whole layout would
  // become NaN.
  if (!(s == s)) s = 1;  // NaN
  settings_.ui_scale = std::clamp(s, 0.5f, 2.0f);
  layout_fresh_ = false;
  // Saves the clamped value, not the one passed in.
  if (remember) Prefs::set_float(ui_scale_key, settings_.ui_scale);
}

void UiSystem::restore_ui_scale() {
  if (Prefs::has_key(ui_scale_key)) set_ui_scale(Prefs::get_float(ui_scale_key));
}

// Window pixels per canvas unit, blended between the width and height ratios in log space so that
// doubling one and halving the other cancel out. A 2560x720 window against a 1280x720 reference
// has ratios 2 and 1: match 0 gives 2, match 1 gives 1, and 0.5 gives about 1.41. The lower bounds
// keep the logarithms finite.
float UiSystem::scale_factor(float match, bool ignore_ui_scale) const {
  const Vec2 ref = settings_.reference_resolution;
  const float sw = std::max(window_.x / std::max(ref.x, 1.0f), 1e-4f);
  const float sh = std::max(window_.y / std::max(ref.y, 1.0f), 1e-4f);
  const float m = std::clamp(match, 0.0f, 1.0f);
  const float s = std::exp2(std::log2(sw) * (1 - m) + std::log2(sh) * m);
  return ignore_ui_scale ? s : s * settings_.ui_scale;
}

// ---------------------------------------------------------------------------------------
// Layout

void UiSystem::sort_canvases() {
  auto& all = ui_registry::list<Canvas>();
  // The registry's list is copied again only when its epoch has moved; otherwise last frame's
  // order is kept, which is nearly sorted already.
  if (canvas_epoch_seen_ != ui_registry::canvas_epoch()) {
    sorted_.assign(all.begin(), all.end());
    canvas_epoch_seen_ = ui_registry::canvas_epoch();
  }
  // Sort orders may change at run time; insertion sort on a handful is free.
  for (size_t i = 1; i < sorted_.size(); ++i) {
    Canvas* c = sorted_[i];
    size_t j = i;
    auto before = [](const Canvas* a, const Canvas* b) {
      // Canvases with equal sort orders are drawn in order of creation, so the result does not
      // depend on the registry's order.
      return a->sort_order != b->sort_order ? a->sort_order < b->sort_order : a->creation_index() < b->creation_index();
    };
    while (j > 0 && before(c, sorted_[j - 1])) {
      sorted_[j] = sorted_[j - 1];
      --j;
    }
    sorted_[j] = c;
  }
}

void UiSystem::layout() {
  // A live renderer decides the window size. Without one, an input resize event does, and failing
  // that the last known size stays.
  if (RenderSystem* r = RenderSystem::current(); r && !r->headless() && r->width() > 0 && r->height() > 0) {
    window_ = {static_cast<float>(r->width()), static_cast<float>(r->height())};
  } else if (InputSystem::current() && Input::events().resized) {
    const Vec2 s = Input::screen_size();
    if (s.x > 0 && s.y > 0) window_ = s;
  }
  sort_canvases();
  nodes_.clear();
  modal_floor_ = 0;
  for (Canvas* c : sorted_) {
    if (!c->enabled() || !c->game_object().active_in_hierarchy() || nested_canvas(*c)) continue;
    // Index of the first node of the top-most modal canvas; process_keys() starts there, so key
    // bindings on canvases below it do nothing.
    if (c->modal) modal_floor_ = nodes_.size();  // sorted bottom to top: the last one wins
    layout_canvas(*c);
  }
  layout_fresh_ = true;
}

void UiSystem::ensure_layout() {
  // Lets several hit tests in a frame share one layout; whatever makes it stale must clear the
  // flag.
  if (!layout_fresh_) layout();
}

// Walks the tree depth first with an explicit stack, parents before children, because a child's
// size and transform come from its parent's finished layout. What a subtree inherits (alpha, clip,
// touch flags, scroll view, focus scope) travels in the stack frames.
void UiSystem::layout_canvas(Canvas& canvas) {
  GameObject& root = canvas.game_object();
  RectTransform* rrt = root.get<RectTransform>();
  if (!rrt) rrt = &root.add<RectTransform>();
  const float s = canvas.scale_factor();
  {
    auto& L = rrt->layout_mut();
    // The canvas size in its own units: a 2560x1440 window at scale 2 is 1280x720.
    L.size = {window_.x / s, window_.y / s};
    Affine2 m;
    m.a = s;
    // Canvas y points up and window y points down, hence the minus. With a centred pivot, a
    // 1280x720 canvas at scale 2 puts its local origin at window (1280, 720) and its lower left
    // corner (-640, -360) at (0, 1440).
    m.d = -s;
    m.tx = rrt->pivot.x * L.size.x * s;
    m.ty = window_.y - rrt->pivot.y * L.size.y * s;
    L.to_window = m;
    L.frame = frame_;
  }
  stack_.clear();
  stack_.push_back({&root.transform(), 1.0f, {0, 0, -1, -1}, true, true, nullptr, nullptr, false});
  bool is_root = true;
  while (!stack_.empty()) {
    // A copy, because the pop below and the pushes for the children would invalidate a reference
    // into the stack.
    const Frame f = stack_.back();
    stack_.pop_back();
    GameObject& go = f.t->game_object();
    RectTransform* rt = go.get<RectTransform>();
    if (!rt) continue;  // not a UI element: neither it nor its children are laid out
    const RectTransform::Parts& parts = rt->parts();
    // A list arranges its children (and may size itself) before it is placed.
    if (parts.list && parts.list->enabled()) parts.list->arrange(*rt);
    if (!is_root) {
      // Never null for a child: children are pushed only from elements that have a RectTransform
      // themselves.
      const RectTransform* prt = f.t->parent()->game_object().get<RectTransform>();
      Vec2 size;
      const Affine2 local = place_in_parent(*rt, prt->layout().size, prt->pivot, size);
      auto& L = rt->layout_mut();
      L.to_window = prt->layout().to_window * local;
      L.size = size;
      L.frame = frame_;
    }
    is_root = false;
    float alpha = f.alpha;
    bool blocks = f.blocks;
    bool interactable = f.interactable;
    bool clear_catches = f.clear_catches;
    // Groups add up down the tree: alphas multiply, a group can switch blocking or interaction off
    // but not back on for a subtree, and catches_when_clear stays on once set.
    if (parts.group && parts.group->enabled()) {
      alpha *= std::clamp(parts.group->alpha, 0.0f, 1.0f);
      blocks = blocks && parts.group->blocks_raycasts;
      interactable = interactable && parts.group->interactable;
      clear_catches = clear_catches || parts.group->catches_when_clear;
    }
    // What is faded out should not swallow touches: groups of 0.1 and 0.05 multiply to 0.005 and
    // stop blocking. A group with catches_when_clear keeps an invisible touch area working.
    if (alpha < 0.01f && !clear_catches) blocks = false;
    Node n;
    n.rt = rt;
    n.alpha = alpha;
    n.ppu = s;
    n.clip = f.clip;
    n.interactable = interactable;
    n.canvas = &canvas;
    // The inverse is kept for hit testing. An element squashed flat has none, and raycast() passes
    // over it.
    n.invertible = rt->layout().to_window.invert(n.to_local);
    n.scroll = f.scroll;
    // A scope covers its own element as well as its children, whereas a scroll view is handed on
    // only to the children below.
    n.scope = parts.scope && parts.scope->enabled() ? parts.scope : f.scope;
    bool target = parts.selectable && parts.selectable->enabled();
    for (int i = 0; i < parts.graphic_count && !target; ++i)
      target = parts.graphics[i]->raycast_target && parts.graphics[i]->enabled();
    // Takes touches if it has an enabled Selectable or an enabled graphic marked as a target, and
    // no group above has turned blocking off. Other elements let the touch through to what lies
    // beneath.
    n.raycast = blocks && target;
    nodes_.push_back(n);

    // The node above was stored with the inherited clip, so a mask or scroll view cuts its
    // children but not itself.
    Vec4 child_clip = f.clip;
    if ((parts.scroll && parts.scroll->enabled() && parts.scroll->clip) || (parts.mask && parts.mask->enabled())) {
      const auto& L = rt->layout();
      const Vec2 mn{-rt->pivot.x * L.size.x, -rt->pivot.y * L.size.y};
      const Vec2 a = L.to_window.apply(mn), b = L.to_window.apply(mn + L.size);
      // The y flip makes the lower local corner the larger one in the window, so the two corners
      // have to be sorted before they form a rectangle.
      const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
      child_clip = intersect(f.clip, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    }
    ScrollView* child_scroll = parts.scroll && parts.scroll->enabled() ? parts.scroll : f.scroll;
    FocusScope* child_scope = n.scope;
    const auto& kids = f.t->children();
    // Pushed last to first, so the first child is popped first and later siblings come later in
    // nodes_, which puts them on top in both drawing and hit testing.
    for (size_t i = kids.size(); i-- > 0;) {
      Transform* k = kids[i];
      if (!k->game_object().active_self()) continue;
      stack_.push_back({k, alpha, child_clip, blocks, interactable, child_scroll, child_scope, clear_catches});
    }
  }
}

// ---------------------------------------------------------------------------------------
// Drawing

void UiSystem::render() {
  // Lays out unconditionally, since handlers and animations may have moved things after the layout
  // the events used.
  layout();
  ++frame_;
  draw_list_.clear();
  FontLibrary& lib = fonts();
  GlyphAtlas& atlas = lib.atlas();
  UiMesh mesh(draw_list_);
  // Must be set before any graphic draws, as solid shapes sample the atlas's white texel in order
  // to share a command with the text.
  mesh.set_solid_source(atlas.texture(), atlas.white_uv());
  for (const Node& n : nodes_) {
    const RectTransform::Parts& parts = n.rt->parts();
    if (parts.graphic_count == 0 || n.alpha <= 0) continue;
    mesh.set_transform(n.rt->layout().to_window, n.ppu);
    mesh.set_clip(n.clip.x, n.clip.y, n.clip.z, n.clip.w);
    for (int i = 0; i < parts.graphic_count; ++i) {
      Graphic* g = parts.graphics[i];
      if (g->enabled()) g->draw(mesh, *n.rt, n.alpha);
    }
  }
  // The focus ring and the timer overlay belong to no node, so the clip left by the last one must
  // not cut them.
  mesh.clear_clip();
  focus_->draw(mesh);
  // The pass timer (F3) goes over everything, from the frame before this one.
  if (RenderSystem* r = RenderSystem::current(); r && r->pass_timer_shown())
    draw_pass_timer_overlay(mesh, lib, r->stats());
  // Glyphs first seen this frame go up now, before the renderer draws.
  atlas.texture();
  // The renderer receives a pointer, not a copy, so draw_list_ has to stay alive and unchanged
  // until the frame has been drawn.
  if (RenderSystem* r = RenderSystem::current()) r->set_ui_draw_list(&draw_list_);
}

// ---------------------------------------------------------------------------------------
// Animation

void UiSystem::animate(float dt, float unscaled_dt) {
  auto& anims = ui_registry::list<Animator>();
  // Looped by index with the size read again each time, so an animator registered during an
  // advance does not break the loop.
  for (size_t i = 0; i < anims.size(); ++i) {
    Animator* a = anims[i];
    if (a->wants_advance()) a->advance(dt, unscaled_dt);
  }
  // Scroll views and toggles run on unscaled time, so they keep moving while the game's own time
  // is stopped.
  for (ScrollView* sv : ui_registry::list<ScrollView>())
    if (sv->enabled() && sv->game_object().active_in_hierarchy()) sv->advance(unscaled_dt);
  for (Toggle* t : ui_registry::list<Toggle>())
    if (t->game_object().active_in_hierarchy()) t->advance(unscaled_dt);
}

// ---------------------------------------------------------------------------------------
// Hit testing

int UiSystem::raycast(Vec2 p) {
  ensure_layout();
  // From the top-most node down, so the first match is what the user sees. The result is an index
  // into nodes_, or -1, and is void after the next layout.
  for (size_t i = nodes_.size(); i-- > 0;) {
    const Node& n = nodes_[i];
    if (!n.raycast || !inside(n.clip, p)) continue;
    if (!n.invertible) continue;
    const auto& L = n.rt->layout();
    // The point is taken into the element's own frame, so rotated and scaled elements are tested
    // by their true shape. A 100x40 element with a centred pivot accepts x from -50 up to but not
    // including 50.
    const Vec2 l = n.to_local.apply(p);
    const Vec2 mn{-n.rt->pivot.x * L.size.x, -n.rt->pivot.y * L.size.y};
    if (l.x >= mn.x && l.y >= mn.y && l.x < mn.x + L.size.x && l.y < mn.y + L.size.y) return static_cast<int>(i);
  }
  return -1;
}

// Climbs from the hit element to the nearest object with an enabled handler of the wanted kind, so
// a touch on a button's label finds the button. A press accepts any PointerHandler, while drag and
// scroll ask the handler, which lets them pass a button and reach the list around it. The search
// ends at the first canvas, which is itself still tried.
GameObject* UiSystem::handler_object(GameObject* hit, Want want) const {
  for (GameObject* o = hit; o;) {
    for (const auto& c : o->components()) {
      if (!c->enabled()) continue;
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (!h) continue;
      if (want == Want::press || (want == Want::drag && h->handles_drag()) ||
          (want == Want::scroll && h->handles_scroll()))
        return o;
    }
    if (o->get<Canvas>()) break;
    Transform* p = o->transform().parent();
    o = p ? &p->game_object() : nullptr;
  }
  return nullptr;
}

bool UiSystem::reacts(GameObject* obj, int node) const {
  if (!obj) return false;
  // The flag comes from the element that was hit, so a group that turns interaction off also stops
  // handlers found further up. A negative node skips this test.
  if (node >= 0 && !nodes_[static_cast<size_t>(node)].interactable) return false;
  for (const auto& c : obj->components()) {
    if (!c->enabled()) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->pointer_interactable()) return true;
  }
  return false;
}

// Returns the top-most element that blocks touches, whether or not it does anything with them.
GameObject* UiSystem::hit(Vec2 p) {
  const int i = raycast(p);
  return i >= 0 ? &nodes_[static_cast<size_t>(i)].rt->game_object() : nullptr;
}

// Returns the control a press here would go to. If that control is inert the answer is null; the
// search does not continue to something underneath.
GameObject* UiSystem::pick(Vec2 p) {
  const int i = raycast(p);
  if (i < 0) return nullptr;
  GameObject* target = handler_object(&nodes_[static_cast<size_t>(i)].rt->game_object(), Want::press);
  return reacts(target, i) ? target : nullptr;
}

bool UiSystem::is_point_over_ui(Vec2 p) { return raycast(p) >= 0; }

// Answers from the stored touch without a new hit test. An ended touch stays listed until the next
// ui_events(), and an unknown id gives false.
bool UiSystem::is_pointer_over_ui(int touch_id) const {
  for (const Touch& t : touches_)
    if (t.id == touch_id) return t.over_ui;
  return false;
}

// ---------------------------------------------------------------------------------------
// Events

void UiSystem::send(GameObject* obj, void (*fn)(PointerHandler&, const PointerEvent&), const PointerEvent& e,
                    Want want) {
  if (!obj) return;
  // Handlers may switch objects on and off; the component list itself does not change.
  const auto& comps = obj->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    // Checked for each component in turn, because the handler before it may just have switched it
    // off.
    if (!c->enabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (!h) continue;
    if (want == Want::drag && !h->handles_drag()) continue;
    if (want == Want::scroll && !h->handles_scroll()) continue;
    fn(*h, e);
  }
}

UiSystem::Touch* UiSystem::find_touch(int id) {
  // Ended touches stay in the list for the rest of the frame and must not receive further events,
  // hence the check on `down`.
  for (Touch& t : touches_)
    if (t.id == id && t.down) return &t;
  return nullptr;
}

// Queued rather than handled at once; ui_events() plays the queue after the real touches.
void UiSystem::inject_touch(int id, Vec2 p, TouchPhase phase) { pending_.push_back({id, p, phase}); }

void UiSystem::inject_scroll(Vec2 p, float notches) {
  // The two lists run in parallel, with the same index meaning the same scroll, so they must be
  // filled and cleared together.
  scroll_pending_.push_back({0, p, TouchPhase::moved});
  scroll_amounts_.push_back(notches);
}

// Runs one touch through press, drag and release. At the press it remembers two targets, the
// control pressed and the nearest drag handler, and later phases work from these rather than from
// whatever lies under the finger. A touch over no control is still tracked, so that over_ui can be
// answered.
void UiSystem::process_touch(int id, Vec2 pos, TouchPhase phase) {
  // The threshold is in canvas units and positions are in pixels: a threshold of 10 at a scale
  // factor of 2 means 20 pixels.
  const float threshold_px = settings_.drag_threshold * scale_factor(0.5f);
  PointerEvent e;
  e.touch_id = id;
  e.position = pos;
  switch (phase) {
    case TouchPhase::began: {
      // A second start for an id that is still down means its end was missed. Cancelling first
      // gives the old control its release, without a click.
      if (find_touch(id)) process_touch(id, pos, TouchPhase::canceled);
      // Reuse the slot of an ended touch with this id, if one is kept for this frame.
      touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; }),
                     touches_.end());
      Touch t;
      t.id = id;
      t.pos = t.press_pos = pos;
      t.down = true;
      const int node = raycast(pos);
      t.over_ui = node >= 0;
      if (node >= 0) {
        GameObject* hit_obj = &nodes_[static_cast<size_t>(node)].rt->game_object();
        GameObject* target = handler_object(hit_obj, Want::press);
        e.press_position = pos;
        if (reacts(target, node)) {
          t.pressed = target;
          t.click_eligible = true;
        }
        // This may be another object than the pressed one: for a button in a scrolled list, the
        // button is pressed and the list would be dragged.
        GameObject* drag = handler_object(hit_obj, Want::drag);
        if (drag && reacts(drag, node)) t.dragged = drag;
      }
      touches_.push_back(t);
      Touch& tr = touches_.back();
      // Also told about a press on nothing, with a null control.
      focus_->pointer_pressed(tr.pressed);
      if (tr.pressed)
        send(
            tr.pressed, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_down(ev); }, e);
      // Sliders follow the finger from the first moment.
      if (tr.dragged && tr.dragged == tr.pressed) {
        for (const auto& c : tr.dragged->components())
          if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->handles_drag() && h->drag_without_threshold())
            tr.dragging = true;
        if (tr.dragging)
          send(
              tr.dragged, [](PointerHandler& h, const PointerEvent& ev) { h.on_begin_drag(ev); }, e, Want::drag);
      }
      break;
    }
    case TouchPhase::moved:
    case TouchPhase::stationary: {
      Touch* t = find_touch(id);
      if (!t) return;
      e.delta = pos - t->pos;
      e.press_position = t->press_pos;
      t->pos = pos;
      // A still finger updates nothing but its record: no hit test and no drag event.
      if (phase == TouchPhase::stationary) return;
      t->over_ui = raycast(pos) >= 0;
      // Tested against the press position, not the last move, so a slow drag made of small steps
      // still gets there.
      if (!t->dragging && t->dragged && glm::length(pos - t->press_pos) >= threshold_px) {
        if (t->pressed && t->pressed != t->dragged) {
          // The touch becomes a scroll: the button under it lets go without a click.
          GameObject* was = t->pressed;
          t->pressed = nullptr;
          send(
              was, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_up(ev); }, e);
        }
        // When the pressed control is also the dragged one it stays pressed and gets its release
        // at the end, but no longer a click.
        t->click_eligible = false;
        t->dragging = true;
        PointerEvent b = e;
        // The drag begins where the finger went down, and the on_drag that follows in the same
        // call brings it to the current position, so the distance covered before the threshold is
        // not lost.
        b.position = t->press_pos;
        send(
            t->dragged, [](PointerHandler& h, const PointerEvent& ev) { h.on_begin_drag(ev); }, b, Want::drag);
      }
      if (t->dragging && t->dragged)
        send(
            t->dragged, [](PointerHandler& h, const PointerEvent& ev) { h.on_drag(ev); }, e, Want::drag);
      break;
    }
    case TouchPhase::ended:
    case TouchPhase::canceled: {
      Touch* t = find_touch(id);
      if (!t) return;
      e.delta = pos - t->pos;
      e.press_position = t->press_pos;
      t->pos = pos;
      t->down = false;
      const int node = raycast(pos);
      t->over_ui = node >= 0;
      if (t->dragging && t->dragged)
        send(
            t->dragged, [](PointerHandler& h, const PointerEvent& ev) { h.on_end_drag(ev); }, e, Want::drag);
      GameObject* pressed = t->pressed;
      // A click needs a real end rather than a cancel, no drag past the threshold, and a release
      // over the same control. The comparison goes through handler_object(), so pressing a
      // button's label and releasing on its edge still counts.
      const bool click = phase == TouchPhase::ended && t->click_eligible && pressed && node >= 0 &&
                         handler_object(&nodes_[static_cast<size_t>(node)].rt->game_object(), Want::press) == pressed;
      // The targets are cleared before the release and click handlers run, so those find the touch
      // already finished.
      t->pressed = nullptr;
      t->dragged = nullptr;
      t->dragging = false;
      if (pressed) {
        send(
            pressed, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_up(ev); }, e);
        // The release handler may have hidden the control, in which case the click is dropped.
        if (click && pressed->active_in_hierarchy())
          send(
              pressed, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_click(ev); }, e);
      }
      break;
    }
  }
}

namespace {
bool inside(const GameObject* obj, const GameObject* ancestor) {
  // The walk starts at the object itself, so an object counts as inside itself.
  for (const Transform* t = &obj->transform(); t; t = t->parent())
    if (&t->game_object() == ancestor) return true;
  return false;
}
}  // namespace

// Treats a bound key as a finger on its control: down on the key press, up and click when it is
// let go. Must run before the focus navigator, which reads the consumed keys set here.
void UiSystem::process_keys() {
  // Cleared even when input is not read, so that last frame's spent keys do not linger.
  focus_->consumed_keys.fill(false);
  focus_->consumed_buttons.fill(false);
  if (!read_input_ || !InputSystem::current()) return;
  ensure_layout();
  PointerEvent e;
  e.touch_id = -1;
  e.from_key = true;
  // Releases first, to whatever the key pressed, even if it has been hidden since.
  for (size_t i = 0; i < key_holds_.size();) {
    KeyHold& k = key_holds_[i];
    if (!Input::binding_held(*k.action)) {
      GameObject* obj = k.object;
      // The hold is removed before the handlers run, since they may change the list themselves,
      // and `k` must not be used from here on. The index stays put, because the next hold has
      // moved into this place.
      key_holds_.erase(key_holds_.begin() + static_cast<ptrdiff_t>(i));
      send(
          obj, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_up(ev); }, e);
      // A control hidden while its key was held gets the release but not the click.
      if (obj->active_in_hierarchy())
        send(
            obj, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_click(ev); }, e);
      continue;
    }
    ++i;
  }
  // The top-most open modal panel (a FocusScope) keeps the keys as it keeps the focus: a
  // control it covers (the pause card's resume under the settings panel) is not pressed by
  // its key, as a finger could not press it either.
  const FocusScope* modal = nullptr;
  size_t modal_last = 0;
  for (size_t i = nodes_.size(); i-- > modal_floor_;) {
    const FocusScope* sc = nodes_[i].scope;
    if (sc && sc->modal && sc->enabled()) {
      modal = sc;
      // The scan runs from the top, so this is the highest node of the modal scope. Nodes above it
      // are drawn over the panel and keep their keys; those below must lie inside the panel. With
      // 40 here, an outside button at 12 is ignored and one at 45 still works.
      modal_last = i;
      break;
    }
  }
  for (size_t i = modal_floor_; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    Selectable* sel = n.rt->parts().selectable;
    if (!sel || sel->action.empty() || !n.interactable) continue;
    if (!Input::binding_down(sel->action)) continue;
    GameObject* obj = &n.rt->game_object();
    if (!reacts(obj, static_cast<int>(i))) continue;
    if (modal && i < modal_last && !inside(obj, &modal->game_object())) continue;
    // A binding may list several keys. Pressing a second one while the first is held must not
    // press the control again.
    const bool held =
        std::any_of(key_holds_.begin(), key_holds_.end(), [&](const KeyHold& k) { return k.object == obj; });
    if (held) continue;
    // The hold keeps a pointer to the Selectable's own action string, so it must be dropped before
    // that component goes away; forget() and release_all() do this.
    key_holds_.push_back({obj, &sel->action});
    // The keys that pressed it are spent: focus navigation does not see them as well.
    if (const ActionBinding* row = Input::binding(sel->action)) {
      for (Key k : row->keys)
        if (Input::key_down(k)) focus_->consumed_keys[static_cast<size_t>(k)] = true;
      for (GamepadButton b : row->buttons)
        if (Input::gamepad_button_down(b)) focus_->consumed_buttons[static_cast<size_t>(b)] = true;
    }
    send(
        obj, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_down(ev); }, e);
  }
}

// Runs one frame of input in a fixed order: real touches, injected touches, scrolls, bound keys,
// then focus navigation.
void UiSystem::ui_events() {
  layout_fresh_ = false;
  // Touches that ended last frame are forgotten now (is_pointer_over_ui answered for them
  // during the frame they ended in).
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return !t.down; }),
                 touches_.end());
  if (read_input_ && InputSystem::current()) {
    const int n = Input::touch_count();
    for (int i = 0; i < n; ++i) {
      // The input system's Touch, not the nested UiSystem::Touch that records presses.
      const nl::Touch& t = Input::touch(i);
      process_touch(t.id, t.position, t.phase);
    }
  }
  if (read_input_ && InputSystem::current()) {
    const Vec2 w = Input::wheel();
    // The wheel joins the injected scrolls, so both take the same path below.
    if (w.y != 0) inject_scroll(Input::pointer_position(), w.y);
  }
  // Looped by index because a handler may inject another touch, which can reallocate the list; the
  // new touch is then handled in this same frame.
  for (size_t i = 0; i < pending_.size(); ++i) process_touch(pending_[i].id, pending_[i].pos, pending_[i].phase);
  pending_.clear();
  for (size_t i = 0; i < scroll_pending_.size(); ++i) {
    const int node = raycast(scroll_pending_[i].pos);
    if (node < 0) continue;
    GameObject* target = handler_object(&nodes_[static_cast<size_t>(node)].rt->game_object(), Want::scroll);
    if (!target || !reacts(target, node)) continue;
    PointerEvent e;
    e.position = scroll_pending_[i].pos;
    e.scroll = scroll_amounts_[i];
    send(
        target, [](PointerHandler& h, const PointerEvent& ev) { h.on_scroll(ev); }, e, Want::scroll);
  }
  scroll_pending_.clear();
  scroll_amounts_.clear();
  process_keys();
  if (read_input_) focus_->process();
}

// Drops all pointers to scene objects at once. No release or cancel is sent, so a pressed control
// hears nothing more.
void UiSystem::release_all() {
  touches_.clear();
  key_holds_.clear();
  pending_.clear();
  scroll_pending_.clear();
  scroll_amounts_.clear();
  nodes_.clear();
  modal_floor_ = 0;
  focus_->reset();
  layout_fresh_ = false;
}

void UiSystem::scene_unloading(Scene&) { release_all(); }

void UiSystem::forget(GameObject* obj) {
  // Touches are blanked in place instead of erased: process_touch() may be holding a reference to
  // one while a handler that led here is still running. The finger stays tracked, with nothing
  // under it.
  for (Touch& t : touches_) {
    if (t.pressed == obj) {
      t.pressed = nullptr;
      t.click_eligible = false;
    }
    if (t.dragged == obj) {
      t.dragged = nullptr;
      t.dragging = false;
    }
  }
  key_holds_.erase(
      std::remove_if(key_holds_.begin(), key_holds_.end(), [&](const KeyHold& k) { return k.object == obj; }),
      key_holds_.end());
  focus_->forget(obj);
  // The node list may point at it: lay out afresh before the next hit test or draw.
  nodes_.clear();
  layout_fresh_ = false;
}

// ---------------------------------------------------------------------------------------
// Focus (the navigator lives in focus.cpp)

Rect UiSystem::node_rect(const Node& n) {
  const auto& L = n.rt->layout();
  const Vec2 mn{-n.rt->pivot.x * L.size.x, -n.rt->pivot.y * L.size.y};
  const Vec2 c[4] = {L.to_window.apply(mn), L.to_window.apply({mn.x + L.size.x, mn.y}),
                     L.to_window.apply({mn.x, mn.y + L.size.y}), L.to_window.apply(mn + L.size)};
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

GameObject* UiSystem::focused() const { return focus_->focused(); }
void UiSystem::set_focus(GameObject* control) {
  focus_->set_focus(control);
  focus_->mark_chosen();
}
bool UiSystem::focus_ring_visible() const { return focus_->ring_visible(); }
void UiSystem::set_back_handler(std::function<bool()> handler) { focus_->back_handler = std::move(handler); }
void UiSystem::set_typing(bool on) { focus_->typing = on; }
void UiSystem::set_input_captured(bool on) { focus_->captured = on; }
bool UiSystem::typing() const { return focus_->typing; }
std::vector<GameObject*> UiSystem::focus_candidates() const {
  std::vector<GameObject*> out;
  // Plain pointers to scene objects, so the list should not be kept beyond the life of the scene.
  for (const auto& c : focus_->candidates()) out.push_back(c.object);
  return out;
}

}  // namespace nl
