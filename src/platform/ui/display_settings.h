// The player's desktop display settings: window or fullscreen, window size, vsync, frame cap,
// UI scale and whether the on-screen touch buttons show. Kept in the preferences store under
// keys of their own (nl_...), read at start-up before the window opens, and changed from a
// settings screen while the game runs.
//
// A command line may override any of them for one run (set_overrides, from the launcher's
// flags): the run uses the override, the stored value stays as the player left it. A change
// the player makes in the game is stored and takes over from that field's override at once.
// Main thread only.
#pragma once

#include <optional>

namespace nl {

enum class TouchButtonsMode { automatic, always, never };

struct DisplaySettings {
  bool fullscreen = false;
  int width = 1280, height = 720;  // the window's size (fullscreen uses the desktop's)
  bool vsync = true;
  // Frames per second: 30, 60 or 120, or 0 for no cap. 60 by default: several of the game's
  // counters advance per frame and were tuned at that rate.
  int frame_cap = 60;
  float ui_scale = 1;  // kMinUiScale..kMaxUiScale
  TouchButtonsMode touch_buttons = TouchButtonsMode::automatic;

  static constexpr float kMinUiScale = 0.75f, kMaxUiScale = 1.5f;
  static constexpr const char* fullscreen_key = "nl_fullscreen";
  static constexpr const char* width_key = "nl_window_width";
  static constexpr const char* height_key = "nl_window_height";
  static constexpr const char* vsync_key = "nl_vsync";
  static constexpr const char* frame_cap_key = "nl_frame_cap";
  static constexpr const char* ui_scale_key = "nl_ui_scale";  // the UI system's own key
  static constexpr const char* touch_buttons_key = "nl_touch_buttons";

  bool operator==(const DisplaySettings&) const = default;
};

struct DisplayOverrides {
  std::optional<bool> fullscreen;
  std::optional<int> width, height;
  std::optional<bool> vsync;
  std::optional<int> frame_cap;  // as DisplaySettings::frame_cap, or any other rate (75, 144)
};

class Display {
 public:
  // The stored settings; absent or out-of-range values read as the defaults.
  static DisplaySettings stored();
  static void store(const DisplaySettings& s);
  // This run's command-line overrides (cleared by clear_overrides, for tests).
  static void set_overrides(const DisplayOverrides& o);
  static void clear_overrides();
  static const DisplayOverrides& overrides();
  // What this run uses: the stored settings with the overrides over them.
  static DisplaySettings effective();
  // Pushes settings to the live window, renderer and UI (whichever exist).
  static void apply(const DisplaySettings& s);
  // The player's changes from a settings screen: stored, the field's override dropped, and
  // the effective settings applied.
  static void set_fullscreen(bool on);
  static void set_window_size(int width, int height);
  static void set_vsync(bool on);
  static void set_frame_cap(int fps);
  static void set_ui_scale(float scale);
  static void set_touch_buttons(TouchButtonsMode mode);
  // Bumps on every change the player makes (screens that follow a setting compare it).
  static unsigned revision();
  // The renderer's cap for a frame cap setting (no cap is the renderer's negative cap).
  static int renderer_cap(int frame_cap) { return frame_cap > 0 ? frame_cap : -1; }
  static bool valid_frame_cap(int fps) { return fps == 0 || fps == 30 || fps == 60 || fps == 120; }
};

}  // namespace nl
