/*
 * Drives the settings panel: paging, showing each value in its control, and passing button presses
 * on to the settings store, the display and the key table. Most operations follow one path: read
 * the value now in force, store the new one, then call refresh(), which redraws the controls from
 * what is stored. Two modes hold the keyboard across frames, a waiting binding cell and the rival
 * host field; update() feeds both, and starting one ends the other. Changing page, hiding or
 * destroying the panel must end them, because the waiting cell has emptied the input table and the
 * field has put the interface in typing mode.
 */
#include "services/settings_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "art/ui/flags.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/games/games.h"
#include "platform/i18n/localization.h"
#include "platform/render/display_modes.h"
#include "platform/render/quality.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/display_settings.h"
#include "platform/ui/image.h"
#include "platform/ui/list_layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"
#include "profile/profile_keys.h"
#include "services/game_settings.h"
#include "services/key_bindings.h"

namespace nl::game {

namespace {

// The chosen one of a pair gets kLit. The other gets kChoiceOff on the quality choice, but kWhite
// on the steering icons.
constexpr Color kLit{251 / 255.0f, 165 / 255.0f, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kChoiceOff{0.16f, 0.19f, 0.27f, 1};
constexpr Color kTabOn{1.0f, 0.50f, 0.12f, 1};
constexpr Color kTabOff{0.16f, 0.19f, 0.27f, 0.95f};
constexpr Color kCellIdle{0.13f, 0.16f, 0.23f, 1};
constexpr Color kCellWaiting{1.0f, 0.50f, 0.12f, 1};

// Zero stands for no cap. The order is the order of stepping, and step_frame_cap() counts on 60
// being at index 1.
constexpr std::array<int, 4> kFrameCaps{30, 60, 120, 0};
// Kept in ascending order, since step_ui_scale() takes a higher index for a larger interface.
constexpr std::array<float, 7> kUiScales{0.75f, 0.85f, 1.0f, 1.1f, 1.25f, 1.4f, 1.5f};

// The window sizes offered: the display's, or a common ladder where there is no display
// to ask (the ladder keeps the stored size reachable).
std::vector<DisplayMode> window_sizes() {
  std::vector<DisplayMode> m = display_modes();
  // After this the list has at least one entry, which step_window_size() needs: it takes a
  // remainder by the list's size and indexes the result.
  if (m.empty()) m = {{1920, 1080}, {1600, 900}, {1366, 768}, {1280, 720}, {1024, 576}};
  return m;
}

// Index of the choice closest to s, so a scale that is not in the list still has a place to step
// from: 1.3 gives index 4 (1.25). On an exact tie the smaller scale stays, because the comparison
// is strict.
int nearest_scale(float s) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kUiScales.size()); ++i)
    if (std::fabs(kUiScales[static_cast<size_t>(i)] - s) < std::fabs(kUiScales[static_cast<size_t>(best)] - s)) best = i;
  return best;
}

// The result is a localisation key. Automatic leaves the switch, so a value outside the enum also
// reads as "auto".
const char* touch_mode_key(TouchButtonsMode m) {
  switch (m) {
    case TouchButtonsMode::always: return "always";
    case TouchButtonsMode::never: return "never";
    case TouchButtonsMode::automatic: break;
  }
  return "auto";
}

// Images are optional: one that was not set is passed over, so callers need no checks of their
// own.
void colour(Image* img, Color c) {
  if (img) img->color = c;
}

}  // namespace

// Runs the per-frame work in a fixed order: the name caption, the host field, the scroll thumb,
// then the waiting cell. The early return for no waiting cell means that anything added for every
// frame belongs above it.
void SettingsPanel::update() {
  // The driver-name prompt renames over the panel (and a sign-in may finish under it): the
  // caption is read again when the accounts say something changed, never by polling.
  if (open_ && display_name_value && games::account_version() != name_version_) refresh_display_name();
  if (editing_host) type_host();
  if (open_ && page == 2) place_scroll_thumb();
  if (listening < 0) return;
  // The first update after rebind() only arms the wait. The key or button that pressed the cell
  // may still count as newly down in that frame and would otherwise become the binding.
  if (!armed_) {
    armed_ = true;
    return;
  }
  // The first new press of the frame goes to the waiting cell.
  for (int i = 1; i < static_cast<int>(Key::count); ++i) {
    // Keys are tried before pad buttons, and one press is handed over per frame. A key that
    // take_key() turns down on a pad cell still ends this frame's search, and the cell waits on.
    const Key k = static_cast<Key>(i);
    if (Input::key_down(k) && !KeyBindings::reserved(k)) {  // F12 takes its screenshot and the cell waits on
      take_key(k);
      return;
    }
  }
  for (int i = 0; i < static_cast<int>(GamepadButton::count); ++i) {
    const auto b = static_cast<GamepadButton>(i);
    if (Input::gamepad_button_down(b)) {
      take_pad(b);
      return;
    }
  }
}

void SettingsPanel::on_destroy() {
  // A scene left while a cell waited: the table comes back whole.
  if (listening >= 0) KeyBindings::apply();
  // Text still being typed is stored, and the interface leaves typing mode, which would otherwise
  // outlast the panel.
  if (editing_host) stop_editing_host(true);
}

void SettingsPanel::open() {
  // The controls are filled and the page chosen before the animation starts, so the panel does not
  // slide in with old values.
  shown();
  if (anim) anim->play("panel2settingsduzu");
}

void SettingsPanel::close() {
  hidden();
  if (anim) anim->play("panel2settingstersi");
}

void SettingsPanel::shown() {
  // The page number outlives a closing, so the panel opens again on the page last shown.
  open_ = true;
  refresh();
  showpage(page);
}

void SettingsPanel::hidden() {
  // Both keyboard modes end here. Typed text is kept, while a waiting cell keeps its old binding.
  stop_listening();
  stop_editing_host(true);
  binding_note.clear();
  open_ = false;
}

void SettingsPanel::showpage(std::int32_t n) {
  // A number outside the pages is ignored and the current page stays.
  if (n < 0 || n >= static_cast<std::int32_t>(pages.size())) return;
  // Only a real change of page ends a wait or typing; choosing the page already shown leaves both
  // running.
  if (n != page) {
    stop_listening();
    stop_editing_host(true);
    binding_note.clear();
  }
  page = n;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->set_active(static_cast<std::int32_t>(i) == n);
  for (size_t i = 0; i < tabs.size(); ++i) colour(tabs[i], static_cast<std::int32_t>(i) == n ? kTabOn : kTabOff);
}

// Redraws every control that is set; null ones are skipped. The game settings are filled only in a
// run, the display, binding, name and host rows in both places.
void SettingsPanel::refresh() {
  if (in_run) {
    // The menu controller shows these in the menu; a run shows them from the store.
    if (music) music->set_value(game_settings::music_volume(), false);
    if (sound) sound->set_value(game_settings::sound_volume(), false);
    if (music_switch) music_switch->set_on(game_settings::music_on(), false);
    if (sound_switch) sound_switch->set_on(game_settings::sounds_on(), false);
    const bool good = game_settings::good_graphics();
    colour(fast_image, good ? kChoiceOff : kLit);
    colour(good_image, good ? kLit : kChoiceOff);
    const bool tilt = game_settings::tilt();
    colour(touch_icon, tilt ? kWhite : kLit);
    colour(tilt_icon, tilt ? kLit : kWhite);
    // Without a stored choice the slot of the language in use is shown.
    const int slot = profile::has(profile::keys::language) ? profile::get(profile::keys::language)
                                                            : game_settings::current_language_slot();
    // The slot indexes two fixed tables, so a stored number out of range leaves the flag and name
    // as they were.
    if (slot >= 0 && slot < game_settings::kLanguageCount) {
      const auto code = game_settings::kLanguageCodes[static_cast<size_t>(slot)];
      if (flag)
        if (Image* img = flag->game_object().get<Image>()) img->set_sprite(art::flag_texture(code), art::kFlagAspect);
      if (language_name) language_name->set_text(game_settings::kLanguageNames[static_cast<size_t>(slot)]);
    }
  }
  // Shows the settings in force, not a stored copy, so a value that is not among the panel's
  // choices, such as a cap of 75, is still shown as it is.
  const DisplaySettings d = Display::effective();
  if (window_mode_value) window_mode_value->set_key(d.fullscreen ? "fullscreen" : "windowed");
  if (window_size_value) window_size_value->set_text(std::to_string(d.width) + " \u00d7 " + std::to_string(d.height));
  if (vsync_switch) vsync_switch->set_on(d.vsync, false);
  if (frame_cap_value) {
    if (d.frame_cap > 0) frame_cap_value->set_text(std::to_string(d.frame_cap));
    else frame_cap_value->set_key("uncapped");
  }
  // Rounded before the cast, or a product just under a whole number would show one percent too
  // little. 1.25 shows as 125%.
  if (ui_scale_value) ui_scale_value->set_text(std::to_string(static_cast<int>(std::lround(d.ui_scale * 100))) + "%");
  if (touch_buttons_value) touch_buttons_value->set_key(touch_mode_key(d.touch_buttons));
  refresh_bindings();
  refresh_display_name();
  refresh_rival_host();
}

void SettingsPanel::refresh_display_name() {
  // Noted before the early return, and read before the name: a change that comes later gives a
  // different version and makes update() read again.
  name_version_ = games::account_version();
  if (!display_name_value) return;
  const std::string name = games::is_signed_in() ? games::display_name() : std::string();
  // Signed out and signed in without a name look the same: both show the sign-in caption.
  if (name.empty()) {
    if (display_name_value->key() != "sign_in") display_name_value->set_key("sign_in");
  } else if (display_name_value->text() != name || !display_name_value->key().empty()) {
    // The test above also looks at the key: a caption still holding "sign_in" is replaced even if
    // its translated words happen to equal the name.
    display_name_value->set_text(name);
  }
}

void SettingsPanel::refresh_bindings() {
  // Labels come from the bindings kept by KeyBindings, not from the input table, which rebind()
  // empties while a cell waits. The other cells therefore keep their labels during the wait.
  const std::vector<ControlBinding> t = KeyBindings::current();
  for (size_t r = 0; r < t.size(); ++r)
    for (int c = 0; c < kBindingColumns; ++c) {
      // Cells are numbered row by row: row 4, column 2 is cell 4 * 3 + 2 = 14. rebind() and the
      // take functions split the number the same way.
      const size_t cell = r * kBindingColumns + static_cast<size_t>(c);
      // The table may have more rows than the panel has texts; the surplus is skipped.
      if (cell >= binding_cells.size() || !binding_cells[cell]) continue;
      const bool waiting = static_cast<std::int32_t>(cell) == listening;
      if (waiting) {
        binding_cells[cell]->set_text("\u2026");
      } else {
        binding_cells[cell]->set_text(c < KeyBindings::kKeySlots
                                          ? KeyBindings::key_label(t[r].keys[static_cast<size_t>(c)])
                                          : KeyBindings::pad_label(t[r].pad));
      }
      if (cell < binding_cell_images.size()) colour(binding_cell_images[cell], waiting ? kCellWaiting : kCellIdle);
    }
  if (binding_hint) {
    // A waiting cell's prompt comes first, then the reason of the last refusal, then the general
    // hint. The pointer into binding_note is good only while the note is unchanged, so it is used
    // at once.
    const char* key = listening >= 0 ? "press_a_key" : binding_note.empty() ? "click_to_change" : binding_note.c_str();
    if (binding_hint->key() != key) binding_hint->set_key(key);
  }
}

void SettingsPanel::place_scroll_thumb() {
  // A height of zero means that the view has not been measured, and there is nothing to place.
  if (!bindings_scroll || !bindings_list || !bindings_thumb || bindings_view_height <= 0) return;
  const float content = bindings_list->content_length();
  const float view = bindings_view_height;
  // The thumb is to the view as the view is to the content, but at least 36 units long. A view of
  // 400 over 1000 gives 160; over 8000 it would give 20 and becomes 36. Content that fits gives a
  // thumb as long as the view.
  const float len = content > view ? std::max(36.0f, view * view / content) : view;
  // The thumb travels only the length it does not fill: at position 0.5 with a view of 400 and a
  // thumb of 160 it stands at 120. The sign is turned below because y grows upwards.
  const float at = content > view ? bindings_scroll->normalized_position() * (view - len) : 0;
  bindings_thumb->size_delta.y = len;
  bindings_thumb->anchored_position.y = -at;
}

// --- Rival host.
std::string SettingsPanel::clean_rival_host(std::string_view text) {
  // Spaces, tabs and line ends count as blank. Only the two ends are trimmed; blanks inside the
  // text stay.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // The cut comes after trimming, so leading blanks do not use up the length. It may itself leave
  // a blank at the end, hence the second trim: 252 letters, a space and more text end as the 252
  // letters.
  std::string out(text.substr(0, kMaxRivalHost));
  while (!out.empty() && space(out.back())) out.pop_back();
  return out;
}

void SettingsPanel::refresh_rival_host() {
  if (!rival_host_value) return;
  if (editing_host) {
    // The end of a long name, where the caret is.
    constexpr size_t kShown = 24;
    // A draft of 30 characters shows an ellipsis, its last 24 and the caret bar. The shortening is
    // for display; host_draft stays whole.
    std::string shown = host_draft.size() > kShown ? "\u2026" + host_draft.substr(host_draft.size() - kShown) : host_draft;
    shown += '|';
    rival_host_value->set_text(shown);
  } else {
    const std::string stored = profile::get(profile::keys::rivalhost);
    if (stored.empty()) {
      if (rival_host_value->key() != "rival_host_local") rival_host_value->set_key("rival_host_local");
    } else {
      // A stored name shows its beginning instead, as there is no caret to keep in view.
      constexpr size_t kShown = 25;
      rival_host_value->set_text(stored.size() > kShown ? stored.substr(0, kShown) + "\u2026" : stored);
    }
  }
  colour(rival_host_face, editing_host ? kCellWaiting : kCellIdle);
}

void SettingsPanel::rivalhostedit() {
  // A second press on the row acts as Enter does and keeps the text.
  if (editing_host) {
    stop_editing_host(true);
    return;
  }
  // A waiting cell would take the same key presses as the field, so its wait is given up first.
  stop_listening();
  editing_host = true;
  // Typing goes on from the stored text. The profile is not touched until the end, which is what
  // lets Esc give the old text back.
  host_draft = clean_rival_host(profile::get(profile::keys::rivalhost));
  // The keyboard is the field's: Enter, Esc, Backspace and Space are not focus keys meanwhile.
  if (UiSystem* ui = UiSystem::current()) ui->set_typing(true);
  refresh_rival_host();
}

void SettingsPanel::rivalhostyaz(const std::string& text) {
  // Only the length is limited here; trimming waits until stop_editing_host() stores the draft.
  host_draft = text.substr(0, kMaxRivalHost);
  refresh_rival_host();
}

void SettingsPanel::rivalhostokey() { stop_editing_host(true); }
void SettingsPanel::rivalhostkapat() { stop_editing_host(false); }

void SettingsPanel::stop_editing_host(bool keep) {
  // Does nothing when no typing is going on, so callers can end the mode without asking, and an
  // empty draft cannot overwrite the stored name.
  if (!editing_host) return;
  editing_host = false;
  // Must come before the draft is cleared. With keep false the profile is left alone, and the
  // refresh below shows the old text again.
  if (keep) profile::set(profile::keys::rivalhost, clean_rival_host(host_draft));
  host_draft.clear();
  if (UiSystem* ui = UiSystem::current()) ui->set_typing(false);
  refresh_rival_host();
}

void SettingsPanel::type_host() {
  bool changed = false;
  // Host names and addresses are ASCII: letters, digits, dots, dashes, colons, brackets.
  for (const char c : Input::typed_text())
    if (c > 0x20 && c < 0x7f && host_draft.size() < static_cast<size_t>(kMaxRivalHost)) {
      // Bytes of non-ASCII characters fail the test above whether char is signed (they are
      // negative) or not (they are above 0x7f). Characters beyond the limit are dropped.
      host_draft += c;
      changed = true;
    }
  // Handled after the typed characters, so a backspace in the same frame removes the newest of
  // them.
  if (Input::key_down(Key::backspace) && !host_draft.empty()) {
    host_draft.pop_back();
    changed = true;
  }
  // Enter wins if both come in one frame. Ending the typing redraws the row itself, so only a
  // plain change needs the refresh.
  if (Input::key_down(Key::enter)) {
    stop_editing_host(true);
  } else if (Input::key_down(Key::escape)) {
    stop_editing_host(false);
  } else if (changed) {
    refresh_rival_host();
  }
}

// --- Game settings in a run.
void SettingsPanel::musicslider() {
  // The sliders store the value and apply it to the run's sound, but skip refresh(): the slider
  // already stands where the player put it.
  if (!music) return;
  game_settings::set_music_volume(music->value());
  game_settings::apply_run_audio();
}
void SettingsPanel::soundslider() {
  if (!sound) return;
  game_settings::set_sound_volume(sound->value());
  game_settings::apply_run_audio();
}
// The four switch operations store first and apply second, since apply_run_audio() takes no
// argument and is not told what changed. The refresh then brings the switch in line with the
// store.
void SettingsPanel::musicopen() {
  game_settings::set_music_on(true);
  game_settings::apply_run_audio();
  refresh();
}
void SettingsPanel::musicclose() {
  game_settings::set_music_on(false);
  game_settings::apply_run_audio();
  refresh();
}
void SettingsPanel::soundopen() {
  game_settings::set_sounds_on(true);
  game_settings::apply_run_audio();
  refresh();
}
void SettingsPanel::soundclose() {
  game_settings::set_sounds_on(false);
  game_settings::apply_run_audio();
  refresh();
}
// False is the fast level and true the good one. The refresh moves the lit colour from one image
// to the other.
void SettingsPanel::graphicfast() {
  game_settings::set_graphics(false);
  refresh();
}
void SettingsPanel::graphicgood() {
  game_settings::set_graphics(true);
  refresh();
}
// The run keeps the scheme it started with; the next run steers the new way.
void SettingsPanel::acclerationbutton() {
  game_settings::set_tilt(true);
  refresh();
}
void SettingsPanel::touchbutton() {
  game_settings::set_tilt(false);
  refresh();
}
void SettingsPanel::dilsaga() {
  // Until a language has been chosen the profile has no slot, so the step starts from the language
  // in use.
  const int slot = profile::has(profile::keys::language) ? profile::get(profile::keys::language)
                                                          : game_settings::current_language_slot();
  game_settings::choose_language(game_settings::next_language_slot(slot, game_settings::kLanguageCount));
  refresh();
}
void SettingsPanel::dilsola() {
  const int slot = profile::has(profile::keys::language) ? profile::get(profile::keys::language)
                                                          : game_settings::current_language_slot();
  game_settings::choose_language(game_settings::previous_language_slot(slot, game_settings::kLanguageCount));
  refresh();
}

// --- Display.
void SettingsPanel::windowmode() {
  // Turns over the mode in force, so the first press has a visible effect whatever was stored.
  Display::set_fullscreen(!Display::effective().fullscreen);
  refresh();
}

void SettingsPanel::step_window_size(int dir) {
  const std::vector<DisplayMode> sizes = window_sizes();
  const DisplaySettings d = Display::effective();
  // Stays -1 when the window has a size that is not offered. Either direction then goes to the
  // first entry.
  int at = -1;
  for (size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i].width == d.width && sizes[i].height == d.height) at = static_cast<int>(i);
  const int n = static_cast<int>(sizes.size());
  // The list runs largest first: "next" is the next larger size.
  int next = at < 0 ? 0 : (at - dir + n) % n;
  // With the common ladder, "next" from 1600 x 900 (index 1) gives 1920 x 1080 and "previous"
  // gives 1366 x 768. Adding n keeps the remainder from going negative: "next" from index 0 wraps
  // to index 4, the smallest.
  Display::set_window_size(sizes[static_cast<size_t>(next)].width, sizes[static_cast<size_t>(next)].height);
  refresh();
}
void SettingsPanel::windowsizenext() { step_window_size(1); }
void SettingsPanel::windowsizeprev() { step_window_size(-1); }

void SettingsPanel::vsyncon() {
  Display::set_vsync(true);
  refresh();
}
void SettingsPanel::vsyncoff() {
  Display::set_vsync(false);
  refresh();
}

void SettingsPanel::step_frame_cap(int dir) {
  const int cap = Display::effective().frame_cap;
  int at = 1;  // 60 when the cap is none of the choices (a --fps-cap of 75)
  for (size_t i = 0; i < kFrameCaps.size(); ++i)
    if (kFrameCaps[i] == cap) at = static_cast<int>(i);
  const int n = static_cast<int>(kFrameCaps.size());
  // Wraps at both ends: after 120 comes no cap, then 30. From a cap of 75, taken as 60, the steps
  // lead to 120 or 30.
  Display::set_frame_cap(kFrameCaps[static_cast<size_t>((at + dir + n) % n)]);
  refresh();
}
void SettingsPanel::framecapnext() { step_frame_cap(1); }
void SettingsPanel::framecapprev() { step_frame_cap(-1); }

void SettingsPanel::step_ui_scale(int dir) {
  const int at = nearest_scale(Display::effective().ui_scale);
  // Stops at the ends instead of wrapping, so a step up from 150% stays there and does not drop to
  // 75%.
  const int next = std::clamp(at + dir, 0, static_cast<int>(kUiScales.size()) - 1);
  Display::set_ui_scale(kUiScales[static_cast<size_t>(next)]);
  refresh();
}
void SettingsPanel::uiscalenext() { step_ui_scale(1); }
void SettingsPanel::uiscaleprev() { step_ui_scale(-1); }

void SettingsPanel::step_touch_buttons(int dir) {
  const int m = static_cast<int>(Display::effective().touch_buttons);
  // Cycles through the three modes by number, which needs the enum to run from 0 to 2. Adding 3
  // keeps a step back from 0 positive: 0 - 1 + 3 = 2. A further mode would change both threes.
  Display::set_touch_buttons(static_cast<TouchButtonsMode>((m + dir + 3) % 3));
  refresh();
}
void SettingsPanel::touchbuttonsnext() { step_touch_buttons(1); }
void SettingsPanel::touchbuttonsprev() { step_touch_buttons(-1); }

// --- Controls.
void SettingsPanel::rebind(std::int32_t cell) {
  // The rows of the default table bound the cell number, so the row can index that table here and
  // in take_key() and take_pad().
  const auto rows = static_cast<std::int32_t>(KeyBindings::defaults().size());
  if (cell < 0 || cell >= rows * kBindingColumns) return;
  // Pressing the waiting cell again gives up the wait.
  if (listening == cell) {
    stop_listening();
    return;
  }
  // The host field would read the same keys as the cell; what was typed there is kept.
  stop_editing_host(true);
  const int row = cell / kBindingColumns, col = cell % kBindingColumns;
  // A fixed slot is refused before any wait starts. Another cell may be waiting, so that wait is
  // ended first. It redraws before the note is set, hence the second redraw.
  if (KeyBindings::fixed_slot(KeyBindings::defaults()[static_cast<size_t>(row)].action, col)) {
    stop_listening();
    binding_note = "binding_fixed";
    refresh_bindings();
    return;
  }
  // While a cell waits, none of the table's keys does anything, on a screen or in the
  // menus: the press is the new binding. (Rows of other actions stay as they are.) Empty
  // rows rather than none, or the menus would read their own defaults.
  for (const ControlBinding& r : KeyBindings::defaults()) Input::set_binding({r.action, {}, {}});
  // Stops focus navigation from acting on the awaited press. Each way out of the wait has to undo
  // this.
  if (UiSystem* ui = UiSystem::current()) ui->set_input_captured(true);
  // If another cell was waiting, the wait simply moves here: the table is already empty and the
  // input captured.
  listening = cell;
  armed_ = false;
  binding_note.clear();
  refresh_bindings();
}

void SettingsPanel::cancelrebind() { stop_listening(); }

void SettingsPanel::stop_listening() {
  // Lets callers end a wait without asking whether there is one.
  if (listening < 0) return;
  // Cleared before the redraw, which would otherwise still draw the cell as waiting.
  listening = -1;
  if (UiSystem* ui = UiSystem::current()) ui->set_input_captured(false);
  // Refills the input table that rebind() emptied; without it the controls would stay dead after a
  // wait is given up.
  KeyBindings::apply();
  refresh_bindings();
}

namespace {

// Turns a refusal into the localisation key shown under the table. Cases without a text give "",
// and the hint falls back to its general wording.
const char* refusal_note(BindingRefusal r) {
  switch (r) {
    case BindingRefusal::fixed: return "binding_fixed";
    case BindingRefusal::needed: return "binding_needed";
    case BindingRefusal::reserved: return "binding_reserved";
    case BindingRefusal::unknown:
    case BindingRefusal::none: break;
  }
  return "";
}

}  // namespace

// True only when the binding was changed. After false the cell may still be waiting: Esc ends the
// wait, while a reserved key or a key on a pad cell is ignored.
bool SettingsPanel::take_key(Key k) {
  if (listening < 0) return false;
  const int row = listening / kBindingColumns, col = listening % kBindingColumns;
  if (k == Key::escape || col >= KeyBindings::kKeySlots || KeyBindings::reserved(k)) {
    // Esc backs out; a key on a pad cell is no pad button; a window key is the window's.
    if (k == Key::escape) stop_listening();
    return false;
  }
  const std::string action = KeyBindings::defaults()[static_cast<size_t>(row)].action;
  // The wait is ended by hand, not through stop_listening(), which would apply and draw the old
  // bindings just before the change.
  listening = -1;
  if (UiSystem* ui = UiSystem::current()) ui->set_input_captured(false);
  const bool ok = KeyBindings::rebind_key(action, col, k);
  binding_note = ok ? "" : refusal_note(KeyBindings::last_refusal());
  // After a refusal the input table is still empty from rebind(), so the unchanged bindings are
  // put back.
  if (!ok) KeyBindings::apply();
  refresh_bindings();
  return ok;
}

bool SettingsPanel::take_pad(GamepadButton b) {
  if (listening < 0) return false;
  const int row = listening / kBindingColumns, col = listening % kBindingColumns;
  // The pad column follows the key columns, so its index equals the number of key slots.
  if (col != KeyBindings::kKeySlots) {
    // A pad button is no key: on a key cell it gives up the wait, as Esc does, so a player
    // on the pad is never stuck waiting.
    stop_listening();
    return false;
  }
  // A reserved button is ignored and the cell waits on.
  if (KeyBindings::reserved(b)) return false;
  const std::string action = KeyBindings::defaults()[static_cast<size_t>(row)].action;
  listening = -1;
  if (UiSystem* ui = UiSystem::current()) ui->set_input_captured(false);
  // There is one pad button per action, so no column is passed. The rest runs as in take_key().
  const bool ok = KeyBindings::rebind_pad(action, b);
  binding_note = ok ? "" : refusal_note(KeyBindings::last_refusal());
  if (!ok) KeyBindings::apply();
  refresh_bindings();
  return ok;
}

void SettingsPanel::resetcontrols() {
  // Input is released only if a cell was waiting. The old bindings are not applied first, as
  // stop_listening() would do, because the reset replaces them.
  if (listening >= 0)
    if (UiSystem* ui = UiSystem::current()) ui->set_input_captured(false);
  listening = -1;
  binding_note.clear();
  KeyBindings::reset_to_defaults();
  refresh_bindings();
}

}  // namespace nl::game

using nl::game::SettingsPanel;
// Makes the component's state and operations reachable by name. The strings are what callers use,
// so renaming a method here does not rename its operation.
NL_REFLECT(SettingsPanel) {
  field("in_run", &SettingsPanel::in_run);
  field("anim", &SettingsPanel::anim);
  field("pages", &SettingsPanel::pages);
  field("page", &SettingsPanel::page);
  field("music", &SettingsPanel::music);
  field("sound", &SettingsPanel::sound);
  field("music_switch", &SettingsPanel::music_switch);
  field("sound_switch", &SettingsPanel::sound_switch);
  field("flag", &SettingsPanel::flag);
  field("language_name", &SettingsPanel::language_name);
  field("window_mode_value", &SettingsPanel::window_mode_value);
  field("window_size_value", &SettingsPanel::window_size_value);
  field("vsync_switch", &SettingsPanel::vsync_switch);
  field("frame_cap_value", &SettingsPanel::frame_cap_value);
  field("ui_scale_value", &SettingsPanel::ui_scale_value);
  field("touch_buttons_value", &SettingsPanel::touch_buttons_value);
  field("binding_cells", &SettingsPanel::binding_cells);
  field("listening", &SettingsPanel::listening);
  field("binding_note", &SettingsPanel::binding_note);
  field("rival_host_value", &SettingsPanel::rival_host_value);
  field("editing_host", &SettingsPanel::editing_host);
  field("host_draft", &SettingsPanel::host_draft);
  field("display_name_row", &SettingsPanel::display_name_row);
  field("display_name_field", &SettingsPanel::display_name_field);
  field("display_name_value", &SettingsPanel::display_name_value);
  computed("open", [](const SettingsPanel& p) { return p.is_open(); });
  // Our own read-outs for tests and scenarios: what the engine runs at now.
  computed("quality_level", [](const SettingsPanel&) { return nl::QualitySettings::level(); });
  // Without an audio system the read-out is -1, which cannot be mistaken for silence (0). The
  // music read-out does the same.
  computed("effects_volume", [](const SettingsPanel&) {
    const nl::AudioSystem* a = nl::AudioSystem::current();
    return a ? a->channel_volume(nl::AudioChannel::effects) : -1.0f;
  });
  computed("music_volume", [](const SettingsPanel&) {
    const nl::AudioSystem* a = nl::AudioSystem::current();
    return a ? a->channel_volume(nl::AudioChannel::music) : -1.0f;
  });
  // This is the scale the interface is using, not the stored setting; -1 means that there is no
  // interface system.
  computed("ui_scale", [](const SettingsPanel&) {
    const nl::UiSystem* u = nl::UiSystem::current();
    return u ? u->ui_scale() : -1.0f;
  });
  op("open", &SettingsPanel::open);
  op("close", &SettingsPanel::close);
  op("showpage", &SettingsPanel::showpage);
  op("refresh", &SettingsPanel::refresh);
  op("musicslider", &SettingsPanel::musicslider);
  op("soundslider", &SettingsPanel::soundslider);
  op("musicopen", &SettingsPanel::musicopen);
  op("musicclose", &SettingsPanel::musicclose);
  op("soundopen", &SettingsPanel::soundopen);
  op("soundclose", &SettingsPanel::soundclose);
  op("graphicfast", &SettingsPanel::graphicfast);
  op("graphicgood", &SettingsPanel::graphicgood);
  op("acclerationbutton", &SettingsPanel::acclerationbutton);
  op("touchbutton", &SettingsPanel::touchbutton);
  op("dilsaga", &SettingsPanel::dilsaga);
  op("dilsola", &SettingsPanel::dilsola);
  // This name has no method of its own in the component: it runs dilsaga and so also moves on to
  // the next language.
  op("dilorta", &SettingsPanel::dilsaga);
  op("windowmode", &SettingsPanel::windowmode);
  op("windowsizenext", &SettingsPanel::windowsizenext);
  op("windowsizeprev", &SettingsPanel::windowsizeprev);
  op("vsyncon", &SettingsPanel::vsyncon);
  op("vsyncoff", &SettingsPanel::vsyncoff);
  op("framecapnext", &SettingsPanel::framecapnext);
  op("framecapprev", &SettingsPanel::framecapprev);
  op("uiscalenext", &SettingsPanel::uiscalenext);
  op("uiscaleprev", &SettingsPanel::uiscaleprev);
  op("touchbuttonsnext", &SettingsPanel::touchbuttonsnext);
  op("touchbuttonsprev", &SettingsPanel::touchbuttonsprev);
  op("rebind", &SettingsPanel::rebind);
  op("cancelrebind", &SettingsPanel::cancelrebind);
  op("resetcontrols", &SettingsPanel::resetcontrols);
  op("rivalhostedit", &SettingsPanel::rivalhostedit);
  op("rivalhostyaz", &SettingsPanel::rivalhostyaz);
  op("rivalhostokey", &SettingsPanel::rivalhostokey);
  op("rivalhostkapat", &SettingsPanel::rivalhostkapat);
}
