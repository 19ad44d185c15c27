#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/image.h"
#include "platform/ui/nav_keys.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/ui_system.h"

namespace nl {

namespace {

constexpr float kRepeatDelay = 0.40f;   // s a direction is held before it repeats
constexpr float kRepeatPeriod = 0.11f;  // s between repeats
constexpr float kStickPush = 0.5f;      // stick travel that counts as a direction
constexpr float kRevealMargin = 12;     // px kept between a focused list item and the edge
constexpr float kReadingBand = 24;      // px: centres this close in height read as one row
constexpr int kHistory = 16;

bool is_descendant(const GameObject* obj, const GameObject* ancestor) {
  for (const Transform* t = &obj->transform(); t; t = t->parent())
    if (&t->game_object() == ancestor) return true;
  return false;
}

Vec2 clamp_into(Vec2 p, const Rect& r) {
  return {std::clamp(p.x, r.x + 1, std::max(r.x + 1, r.right() - 1)),
          std::clamp(p.y, r.y + 1, std::max(r.y + 1, r.bottom() - 1))};
}

// Distance between two spans on one axis; 0 when they overlap.
float span_gap(float a0, float a1, float b0, float b1) { return std::max(0.0f, std::max(b0 - a1, a0 - b1)); }

}  // namespace

FocusNavigator::FocusNavigator(UiSystem& ui) : ui_(ui) {
  candidates_.reserve(64);
  scopes_.reserve(8);
  scopes_before_.reserve(8);
  history_.reserve(kHistory + 1);
  presses_.reserve(4);
}

// ---------------------------------------------------------------------------------------
// What can take the focus

void FocusNavigator::gather() {
  candidates_.clear();
  scopes_before_.swap(scopes_);
  scopes_.clear();
  const auto& nodes = ui_.nodes_;
  const Vec2 win = ui_.window_size();
  const Rect screen{0, 0, win.x, win.y};
  for (size_t i = ui_.modal_floor_; i < nodes.size(); ++i) {
    const UiSystem::Node& n = nodes[i];
    Selectable* sel = n.rt->parts().selectable;
    if (!sel || !sel->focusable || !sel->enabled() || !n.raycast || !n.interactable) continue;
    if (!n.canvas || !n.canvas->navigation) continue;
    GameObject* obj = &n.rt->game_object();
    if (!ui_.reacts(obj, static_cast<int>(i))) continue;
    const Rect r = UiSystem::node_rect(n);
    if (r.w < 1 || r.h < 1) continue;
    Vec2 probe = r.center();
    if (n.scroll) {
      // A list item may lie outside the viewport: what counts is that the list is there.
      const RectTransform* vrt = n.scroll->game_object().get<RectTransform>();
      if (!vrt) continue;
      probe = clamp_into(probe, vrt->screen_rect());
    } else if (n.clip.z >= 0) {
      const Rect clip{n.clip.x, n.clip.y, n.clip.z, n.clip.w};
      if (!clip.contains(probe)) continue;
    }
    if (!screen.contains(probe)) continue;
    const int hit = ui_.raycast(probe);
    if (hit < 0) continue;
    GameObject* top = ui_.handler_object(&nodes[static_cast<size_t>(hit)].rt->game_object(), UiSystem::Want::press);
    const bool reachable =
        top == obj || (n.scroll && top && is_descendant(top, &n.scroll->game_object()) && probe != r.center());
    if (!reachable) continue;
    Candidate c;
    c.object = obj;
    c.selectable = sel;
    c.rect = r;
    c.node = static_cast<int>(i);
    c.scroll = n.scroll;
    c.scope = n.scope;
    c.reading_key = std::floor(r.center().y / kReadingBand) * 100000.0f + r.center().x;
    candidates_.push_back(c);
    if (c.scope && std::none_of(scopes_.begin(), scopes_.end(), [&](const ScopeSeen& s) { return s.scope == c.scope; }))
      scopes_.push_back({c.scope, &c.scope->game_object()});
  }
  // An open modal scope (the top-most) keeps the focus to itself.
  const FocusScope* modal = nullptr;
  for (const ScopeSeen& s : scopes_)
    if (s.scope->modal && s.scope->enabled()) modal = s.scope;
  if (modal)
    candidates_.erase(
        std::remove_if(candidates_.begin(), candidates_.end(), [&](const Candidate& c) { return !in_scope(c, modal); }),
        candidates_.end());
}

bool FocusNavigator::in_scope(const Candidate& c, const FocusScope* scope) const {
  if (!scope) return true;
  if (c.scope == scope) return true;
  return is_descendant(c.object, &scope->game_object());
}

const FocusNavigator::Candidate* FocusNavigator::find(const GameObject* obj) const {
  if (!obj) return nullptr;
  for (const Candidate& c : candidates_)
    if (c.object == obj) return &c;
  return nullptr;
}

const FocusNavigator::Candidate* FocusNavigator::best_default(const FocusScope* scope) const {
  const Candidate* best = nullptr;
  for (const Candidate& c : candidates_) {
    if (!in_scope(c, scope)) continue;
    if (!best || c.selectable->focus_priority > best->selectable->focus_priority ||
        (c.selectable->focus_priority == best->selectable->focus_priority && c.reading_key < best->reading_key))
      best = &c;
  }
  return best;
}

// A panel whose controls came into view pulls the focus in; a gap in gathering (the player
// was on the mouse) starts afresh without pulling.
void FocusNavigator::follow_scopes(bool continuous) {
  if (!continuous) return;
  const FocusScope* opened = nullptr;
  int opened_node = -1;
  for (const ScopeSeen& s : scopes_) {
    const bool before = std::any_of(scopes_before_.begin(), scopes_before_.end(),
                                    [&](const ScopeSeen& b) { return b.scope == s.scope; });
    if (before) continue;
    const Candidate* c = nullptr;
    if (s.scope->first) c = find(s.scope->first);
    if (!c || !in_scope(*c, s.scope)) c = best_default(s.scope);
    if (c && c->node > opened_node) {
      opened = s.scope;
      opened_node = c->node;
    }
  }
  if (!opened) return;
  if (Input::playing_by_keys()) pointer_mode_ = false;  // a panel opened by a key: show where
  const Candidate* target = opened->first ? find(opened->first) : nullptr;
  if (!target || !in_scope(*target, opened)) target = best_default(opened);
  if (target && target->object != focused_) focus(*target);
  automatic_ = true;
}

// The focused control went away (hidden, covered, switched off): back to the last one that
// is still there, else the screen's main action.
void FocusNavigator::keep_valid() {
  if (const Candidate* cur = find(focused_)) {
    if (!automatic_) return;
    // Within the panel that holds it: a panel that pulled the focus in keeps it.
    const Candidate* best = best_default(cur->scope);
    if (best && best->selectable->focus_priority > cur->selectable->focus_priority) set_focus(best->object);
    return;
  }
  // The control that lost it goes on the list (set_focus), so it gets the focus back when
  // the panel over it closes.
  for (size_t i = history_.size(); i-- > 0;) {
    if (const Candidate* c = find(history_[i].object)) {
      GameObject* obj = c->object;
      const bool chosen = history_[i].chosen;
      history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(i));
      set_focus(obj);
      automatic_ = !chosen;  // back where the player (or the screen) had put it
      return;
    }
  }
  const Candidate* c = best_default(nullptr);
  set_focus(c ? c->object : nullptr);
  automatic_ = true;
  // A screen that came up while the player is on keys shows its focus at once.
  if (c && Input::playing_by_keys()) pointer_mode_ = false;
}

void FocusNavigator::set_focus(GameObject* obj) {
  if (obj == focused_) return;
  if (focused_) {
    history_.erase(
        std::remove_if(history_.begin(), history_.end(), [&](const Past& p) { return p.object == focused_; }),
        history_.end());
    history_.push_back({focused_, !automatic_});
    if (history_.size() > static_cast<size_t>(kHistory)) history_.erase(history_.begin());
  }
  focused_ = obj;
  if (const Candidate* c = find(obj); c && c->scroll) c->scroll->reveal(c->rect, kRevealMargin);
}

void FocusNavigator::focus(const Candidate& c) { set_focus(c.object); }

void FocusNavigator::pointer_pressed(GameObject* obj) {
  // Any press counts as pointer use; the focus itself only follows focusable controls.
  pointer_mode_ = true;
  if (!obj) return;
  if (Selectable* s = obj->get<Selectable>(); s && s->focusable && obj != focused_) {
    set_focus(obj);
    automatic_ = false;
  }
}

void FocusNavigator::forget(GameObject* obj) {
  if (focused_ == obj) focused_ = nullptr;
  history_.erase(std::remove_if(history_.begin(), history_.end(), [&](const Past& p) { return p.object == obj; }),
                 history_.end());
  presses_.erase(std::remove_if(presses_.begin(), presses_.end(), [&](const KeyPress& p) { return p.object == obj; }),
                 presses_.end());
  auto drop = [&](std::vector<ScopeSeen>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](const ScopeSeen& s) { return s.object == obj; }), v.end());
  };
  drop(scopes_);
  drop(scopes_before_);
  candidates_.clear();
}

void FocusNavigator::reset() {
  candidates_.clear();
  scopes_.clear();
  scopes_before_.clear();
  history_.clear();
  presses_.clear();
  focused_ = nullptr;
  automatic_ = true;
  repeat_dir_ = kNone;
  gathered_frame_ = 0;
  back_handler = nullptr;  // it belonged to the scene that is going
  typing = false;
  captured = false;
}

// ---------------------------------------------------------------------------------------
// Moving

const FocusNavigator::Candidate* FocusNavigator::in_direction(const Candidate& from, Dir d) const {
  const Rect& f = from.rect;
  const bool horizontal = d == kLeft || d == kRight;
  const float sign = (d == kRight || d == kDown) ? 1.0f : -1.0f;
  // Controls in the source's beam (level with it across the way of travel, give or take a
  // third of its size) come first, as a player reading the screen expects; among the rest
  // the nearest to the line of travel.
  const float slack = (horizontal ? f.h : f.w) / 3.0f;
  const Candidate* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  bool best_in_beam = false;
  for (const Candidate& c : candidates_) {
    if (c.object == from.object) continue;
    const Rect& r = c.rect;
    const Vec2 delta = r.center() - f.center();
    const float along = (horizontal ? delta.x : delta.y) * sign;
    if (along <= 1) continue;  // not ahead
    // Gap along the way (edge to edge) and how far off the line of travel it lies.
    const float gap =
        horizontal ? span_gap(f.x, f.right(), r.x, r.right()) : span_gap(f.y, f.bottom(), r.y, r.bottom());
    const float off =
        horizontal ? span_gap(f.y, f.bottom(), r.y, r.bottom()) : span_gap(f.x, f.right(), r.x, r.right());
    const bool in_beam = off <= slack;
    const float drift = std::fabs(horizontal ? delta.y : delta.x);
    const float score = gap + along * 0.25f + off * 3.0f + drift * 0.05f;
    if ((in_beam && !best_in_beam) || (in_beam == best_in_beam && score < best_score)) {
      best_score = score;
      best = &c;
      best_in_beam = in_beam;
    }
  }
  return best;
}

const FocusNavigator::Candidate* FocusNavigator::tab_from(const Candidate* from, bool backwards) const {
  const Candidate* next = nullptr;
  const Candidate* wrap = nullptr;
  const float k = from ? from->reading_key : (backwards ? std::numeric_limits<float>::max() : -1.0f);
  for (const Candidate& c : candidates_) {
    if (from && c.object == from->object) continue;
    if (!backwards) {
      if (c.reading_key > k && (!next || c.reading_key < next->reading_key)) next = &c;
      if (!wrap || c.reading_key < wrap->reading_key) wrap = &c;
    } else {
      if (c.reading_key < k && (!next || c.reading_key > next->reading_key)) next = &c;
      if (!wrap || c.reading_key > wrap->reading_key) wrap = &c;
    }
  }
  return next ? next : wrap;
}

// A page (one viewport) down or up within the focused control's list, or its ends.
const FocusNavigator::Candidate* FocusNavigator::page_from(const Candidate& from, int dir, bool to_end) const {
  const RectTransform* vrt = from.scroll->game_object().get<RectTransform>();
  const float page = vrt ? std::max(1.0f, vrt->screen_rect().h) : 1.0f;
  const Candidate* best = nullptr;
  for (const Candidate& c : candidates_) {
    if (c.scroll != from.scroll || c.object == from.object) continue;
    const float dy = (c.rect.center().y - from.rect.center().y) * static_cast<float>(dir);
    if (dy <= 1) continue;
    if (to_end) {
      if (!best || (c.rect.center().y - best->rect.center().y) * static_cast<float>(dir) > 0) best = &c;
    } else if (dy <= page + 1) {
      if (!best || (c.rect.center().y - best->rect.center().y) * static_cast<float>(dir) > 0) best = &c;
    }
  }
  if (!best && !to_end) return page_from(from, dir, true);  // less than a page left: the end
  return best;
}

// ---------------------------------------------------------------------------------------
// Keys

bool FocusNavigator::went_down(std::string_view action, Key* key, int* button) const {
  const ActionBinding& row = nav::binding(action);
  // While a text field has the keyboard its keys are the field's; the pad still navigates.
  if (!typing)
    for (Key k : row.keys)
      if (Input::key_down(k) && !consumed_keys[static_cast<size_t>(k)]) {
        if (key) *key = k;
        if (button) *button = -1;
        return true;
      }
  for (GamepadButton b : row.buttons)
    if (Input::gamepad_button_down(b) && !consumed_buttons[static_cast<size_t>(b)]) {
      if (key) *key = Key::unknown;
      if (button) *button = static_cast<int>(b);
      return true;
    }
  return false;
}

bool FocusNavigator::held(std::string_view action) const {
  const ActionBinding& row = nav::binding(action);
  if (!typing)
    for (Key k : row.keys)
      if (Input::key(k) && !consumed_keys[static_cast<size_t>(k)]) return true;
  for (GamepadButton b : row.buttons)
    if (Input::gamepad_button(b) && !consumed_buttons[static_cast<size_t>(b)]) return true;
  return false;
}

FocusNavigator::Dir FocusNavigator::held_direction() const {
  const float sx = Input::gamepad_axis(GamepadAxis::left_x), sy = Input::gamepad_axis(GamepadAxis::left_y);
  if (held(nav::up) || sy < -kStickPush) return kUp;
  if (held(nav::down) || sy > kStickPush) return kDown;
  if (held(nav::left) || sx < -kStickPush) return kLeft;
  if (held(nav::right) || sx > kStickPush) return kRight;
  return kNone;
}

void FocusNavigator::press(GameObject* obj, Key k, int button) {
  if (!obj) return;
  presses_.push_back({obj, k, button});
  PointerEvent e;
  e.touch_id = -2;
  e.from_key = true;
  ui_.send(
      obj, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_down(ev); }, e);
}

// A press made by a key lets go when that key does; the click follows, as a finger's would.
void FocusNavigator::release_presses() {
  for (size_t i = 0; i < presses_.size();) {
    const KeyPress p = presses_[i];
    const bool held = p.button >= 0 ? Input::gamepad_button(static_cast<GamepadButton>(p.button)) : Input::key(p.key);
    if (held) {
      ++i;
      continue;
    }
    presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
    PointerEvent e;
    e.touch_id = -2;
    e.from_key = true;
    ui_.send(
        p.object, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_up(ev); }, e);
    if (p.object->active_in_hierarchy())
      ui_.send(
          p.object, [](PointerHandler& h, const PointerEvent& ev) { h.on_pointer_click(ev); }, e);
  }
}

void FocusNavigator::handle_keys() {
  const Candidate* cur = find(focused_);

  // Back: whatever holds the focus, the top-most back control in view.
  Key back_key = Key::unknown;
  int back_button = -1;
  if (went_down(nav::back, &back_key, &back_button)) {
    const Candidate* back = nullptr;
    for (const Candidate& c : candidates_)
      if (c.selectable->back_action && (!back || c.node > back->node)) back = &c;
    if (back) {
      press(back->object, back_key, back_button);
    } else if (back_handler) {
      back_handler();
    }
  }

  // Which navigation happened this frame.
  const Dir dir = held_direction();
  bool step = false;
  const float dt = Time::unscaled_delta_time();
  if (dir != repeat_dir_) {
    repeat_dir_ = dir;
    repeat_wait_ = kRepeatDelay;
    step = dir != kNone;
  } else if (dir != kNone) {
    repeat_wait_ -= dt;
    if (repeat_wait_ <= 0) {
      repeat_wait_ += kRepeatPeriod;
      step = true;
    }
  }
  const bool tab = went_down(nav::next);
  const bool shift = Input::key(Key::lshift) || Input::key(Key::rshift);
  Key confirm_key = Key::unknown;
  int confirm_button = -1;
  const bool confirm = went_down(nav::confirm, &confirm_key, &confirm_button);
  const bool page_up = went_down(nav::page_up), page_down = went_down(nav::page_down);
  const bool home = went_down(nav::first), end = went_down(nav::last);
  const bool any_nav = step || tab || confirm || page_up || page_down || home || end;
  if (!any_nav) return;
  if (pointer_mode_) {
    // Back from the mouse: show where the focus is before moving it.
    pointer_mode_ = false;
    if (cur) return;
  }
  if (step || tab || page_up || page_down || home || end) automatic_ = false;

  if (step && cur) {
    Slider* slider = dynamic_cast<Slider*>(cur->selectable);
    if (slider && (dir == kLeft || dir == kRight)) {
      const float span = slider->max_value - slider->min_value;
      const float by = slider->whole_numbers ? 1.0f : span / 10.0f;
      slider->set_value(slider->value() + (dir == kRight ? by : -by));
    } else if (const Candidate* next = in_direction(*cur, dir)) {
      focus(*next);
      cur = find(focused_);
    }
  } else if (step && !cur) {
    if (const Candidate* c = best_default(nullptr)) focus(*c);
    cur = find(focused_);
  }
  if (tab) {
    if (const Candidate* next = tab_from(cur, shift)) focus(*next);
    cur = find(focused_);
  }
  if ((page_up || page_down || home || end) && cur && cur->scroll) {
    const int d = (page_down || end) ? 1 : -1;
    if (const Candidate* next = page_from(*cur, d, home || end)) focus(*next);
    cur = find(focused_);
  } else if (page_up || page_down || home || end) {
    // No focus in a list: scroll the top-most list in view.
    for (size_t i = ui_.nodes_.size(); i-- > ui_.modal_floor_;) {
      ScrollView* sv = ui_.nodes_[i].rt->parts().scroll;
      if (!sv || !sv->enabled()) continue;
      if (home || end)
        sv->to_end(end);
      else
        sv->page(page_down ? 1 : -1);
      break;
    }
  }
  if (confirm && cur) press(cur->object, confirm_key, confirm_button);
}

void FocusNavigator::process() {
  release_presses();
  if (!InputSystem::current()) return;
  const InputDevice dev = Input::last_device();
  if (dev == InputDevice::mouse || dev == InputDevice::touch) pointer_mode_ = true;
  // While the player is on the mouse or fingers nothing here shows or acts; the focus is
  // looked after again from the first key.
  const bool keys_now = Input::playing_by_keys();
  if (captured || (!keys_now && presses_.empty())) {
    repeat_dir_ = kNone;
    return;
  }
  const std::uint64_t frame = Time::frame_count();
  const bool continuous = gathered_frame_ != 0 && gathered_frame_ + 1 == frame;
  gathered_frame_ = frame;
  gather();
  follow_scopes(continuous);
  keep_valid();
  handle_keys();
}

bool FocusNavigator::ring_visible() const { return focused_ && Input::playing_by_keys() && !pointer_mode_; }

// ---------------------------------------------------------------------------------------
// The ring: a warm outline with a glow that breathes a little, drawn over everything
// (the focused control is never covered, or it could not hold the focus).

void FocusNavigator::draw(UiMesh& mesh) {
  if (!ring_visible()) return;
  const UiSystem::Node* node = nullptr;
  for (const UiSystem::Node& n : ui_.nodes_)
    if (&n.rt->game_object() == focused_) {
      node = &n;
      break;
    }
  if (!node) return;
  const UiSystem::Settings::FocusStyle& st = ui_.settings().focus;
  const auto& L = node->rt->layout();
  mesh.set_transform(L.to_window, node->ppu);
  mesh.set_clip(node->clip.x, node->clip.y, node->clip.z, node->clip.w);
  const Vec2 mn{-node->rt->pivot.x * L.size.x, -node->rt->pivot.y * L.size.y};
  const float pad = st.padding;
  const Vec2 lo = mn - Vec2(pad), hi = mn + L.size + Vec2(pad);
  float radius = pad;
  if (const Image* img = focused_->get<Image>()) radius += img->corner_radius;
  radius = std::min(radius, std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f);
  const float breathe = 0.5f + 0.5f * std::sin(Time::unscaled_time() * 5.0f);
  auto rgba = [](Color c, float a) { return pack_rgba(Color(c.r, c.g, c.b, c.a * a)); };
  // The glow: fading rings outside the outline (never over the control, which must stay
  // readable), then the warm outline and a thin light line inside it.
  constexpr int kGlowRings = 4;
  for (int i = kGlowRings; i >= 1; --i) {
    const float grow = st.glow * static_cast<float>(i) / kGlowRings;
    const float fade = 1.0f - static_cast<float>(i - 1) / kGlowRings;
    mesh.rounded_outline(lo - Vec2(grow), hi + Vec2(grow), radius + grow, st.glow / kGlowRings + 0.5f,
                         rgba(st.color, (0.10f + 0.08f * breathe) * fade));
  }
  mesh.rounded_outline(lo, hi, radius, st.width, rgba(st.color, 0.85f + 0.15f * breathe));
  const Vec2 in{st.width, st.width};
  mesh.rounded_outline(lo + in, hi - in, std::max(0.0f, radius - st.width), 1.5f, rgba(Color(1, 1, 1, 1), 0.55f));
}

}  // namespace nl
