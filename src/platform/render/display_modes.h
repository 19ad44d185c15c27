// The window sizes the display offers, for a settings screen's window-size choice.
#pragma once

#include <vector>

namespace nl {

struct DisplayMode {
  int width = 0, height = 0;
  bool operator==(const DisplayMode&) const = default;
};

// The distinct sizes of the display the window is on (the first display without a window),
// largest first. Empty when no video driver runs (headless, offscreen).
std::vector<DisplayMode> display_modes();

}  // namespace nl
