/*
 * Combines two layers of settings: values in the preferences store, checked as they are read, and
 * overrides held in memory for this run. effective() lays the second over the first, and apply()
 * pushes a result to the renderer and UI. The player's setters all go through change(), which
 * updates both layers, bumps the revision and applies the outcome.
 */
#include "platform/ui/display_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace nl {

namespace {

DisplayOverrides& run_overrides() {
  static DisplayOverrides o;
  return o;
}

unsigned& revision_counter() {
  // Starts at 1, so a screen whose remembered revision is 0 sees a change on its first comparison.
  static unsigned r = 1;
  return r;
}

// Window sizes beyond these are a damaged profile, not a display.
constexpr int kMinWidth = 640, kMinHeight = 360, kMaxSide = 16384;

}  // namespace

DisplaySettings Display::stored() {
  DisplaySettings s;
  using D = DisplaySettings;
  if (Prefs::has_key(D::fullscreen_key)) s.fullscreen = Prefs::get_int(D::fullscreen_key) != 0;
  // Width and height are taken as a pair: a stored 1920 by 200 fails on height, and both stay at
  // 1280 by 720.
  if (Prefs::has_key(D::width_key) && Prefs::has_key(D::height_key)) {
    const int w = Prefs::get_int(D::width_key), h = Prefs::get_int(D::height_key);
    if (w >= kMinWidth && h >= kMinHeight && w <= kMaxSide && h <= kMaxSide) {
      s.width = w;
      s.height = h;
    }
  }
  if (Prefs::has_key(D::vsync_key)) s.vsync = Prefs::get_int(D::vsync_key) != 0;
  if (Prefs::has_key(D::frame_cap_key)) {
    const int f = Prefs::get_int(D::frame_cap_key);
    if (valid_frame_cap(f)) s.frame_cap = f;
  }
  if (Prefs::has_key(D::ui_scale_key)) {
    const float u = Prefs::get_float(D::ui_scale_key);
    // The finite test comes first because a NaN would pass through clamp unchanged. An
    // out-of-range scale is pulled in, not dropped: 2.0 reads as 1.5.
    if (std::isfinite(u)) s.ui_scale = std::clamp(u, D::kMinUiScale, D::kMaxUiScale);
  }
  if (Prefs::has_key(D::touch_buttons_key)) {
    const int t = Prefs::get_int(D::touch_buttons_key);
    // The range is checked before the cast because the enum has just the values 0 to 2. They are
    // stored as numbers, so reordering the enum would change what saved profiles mean.
    if (t >= 0 && t <= 2) s.touch_buttons = static_cast<TouchButtonsMode>(t);
  }
  return s;
}

// Writes every field as given, without checks; stored() does the filtering on the way back in.
void Display::store(const DisplaySettings& s) {
  using D = DisplaySettings;
  Prefs::set_int(D::fullscreen_key, s.fullscreen ? 1 : 0);
  Prefs::set_int(D::width_key, s.width);
  Prefs::set_int(D::height_key, s.height);
  Prefs::set_int(D::vsync_key, s.vsync ? 1 : 0);
  Prefs::set_int(D::frame_cap_key, s.frame_cap);
  Prefs::set_float(D::ui_scale_key, s.ui_scale);
  Prefs::set_int(D::touch_buttons_key, static_cast<int>(s.touch_buttons));
}

unsigned Display::revision() { return revision_counter(); }

void Display::set_overrides(const DisplayOverrides& o) { run_overrides() = o; }
void Display::clear_overrides() { run_overrides() = {}; }
const DisplayOverrides& Display::overrides() { return run_overrides(); }

DisplaySettings Display::effective() {
  DisplaySettings s = stored();
  const DisplayOverrides& o = run_overrides();
  if (o.fullscreen) s.fullscreen = *o.fullscreen;
  // A width or height override alone has no effect, so the window never mixes one stored side with
  // one overridden side.
  if (o.width && o.height) {
    s.width = *o.width;
    s.height = *o.height;
  }
  if (o.vsync) s.vsync = *o.vsync;
  if (o.frame_cap && *o.frame_cap >= 0) s.frame_cap = *o.frame_cap;  // any rate the flag names
  return s;
}

void Display::apply(const DisplaySettings& s) {
  if (RenderSystem* r = RenderSystem::current(); r && !r->headless()) {
    if (r->fullscreen() != s.fullscreen) r->set_fullscreen(s.fullscreen);
    // The size is left alone in fullscreen. Leaving fullscreen comes first, so a new size is set
    // on the window.
    if (!s.fullscreen && (r->width() != s.width || r->height() != s.height)) r->set_size(s.width, s.height);
    r->set_vsync(s.vsync);
    r->set_fps_cap(renderer_cap(s.frame_cap));
  }
  // Outside the renderer branch, so the scale also reaches the UI when the renderer is headless or
  // absent.
  if (UiSystem* ui = UiSystem::current()) ui->set_ui_scale(s.ui_scale);
}

namespace {

// Starts from stored(), not effective(), so overrides on other fields are not saved by accident.
// With a cap override of 144 and a stored cap of 60, turning vsync off stores the cap as 60 while
// this run stays at 144.
template <typename F>
void change(F&& edit) {
  DisplaySettings s = Display::stored();
  DisplayOverrides o = Display::overrides();
  edit(s, o);
  // Bumped before apply(), so anything that runs during it already sees the new revision.
  ++revision_counter();
  Display::store(s);
  Display::set_overrides(o);
  Display::apply(Display::effective());
}

}  // namespace

void Display::set_fullscreen(bool on) {
  change([on](DisplaySettings& s, DisplayOverrides& o) {
    s.fullscreen = on;
    o.fullscreen.reset();
  });
}

void Display::set_window_size(int width, int height) {
  // An unusable size is refused whole, not clamped, and leaves the revision and overrides as they
  // were.
  if (width < kMinWidth || height < kMinHeight || width > kMaxSide || height > kMaxSide) return;
  change([=](DisplaySettings& s, DisplayOverrides& o) {
    s.width = width;
    s.height = height;
    o.width.reset();
    o.height.reset();
  });
}

void Display::set_vsync(bool on) {
  change([on](DisplaySettings& s, DisplayOverrides& o) {
    s.vsync = on;
    o.vsync.reset();
  });
}

void Display::set_frame_cap(int fps) {
  // Stricter than the override: 75 is ignored here though a command line may ask for it.
  if (!valid_frame_cap(fps)) return;
  change([fps](DisplaySettings& s, DisplayOverrides& o) {
    s.frame_cap = fps;
    o.frame_cap.reset();
  });
}

void Display::set_ui_scale(float scale) {
  if (!std::isfinite(scale)) return;
  // The scale has no override field, so the second argument goes unused.
  change([scale](DisplaySettings& s, DisplayOverrides&) {
    s.ui_scale = std::clamp(scale, DisplaySettings::kMinUiScale, DisplaySettings::kMaxUiScale);
  });
}

void Display::set_touch_buttons(TouchButtonsMode mode) {
  change([mode](DisplaySettings& s, DisplayOverrides&) { s.touch_buttons = mode; });
}

}  // namespace nl
