/*
 * Asks SDL for the modes of one display and reduces them to a list of sizes, sorted by area. SDL
 * lists a size again for each refresh rate, hence the duplicate check. A failed query gives a
 * negative count, so the loop does not run and the list stays empty.
 */
#include "platform/render/display_modes.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/render_system.h"

namespace nl {

std::vector<DisplayMode> display_modes() {
  std::vector<DisplayMode> out;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return out;
  int display = 0;
  if (RenderSystem* r = RenderSystem::current())
    if (auto* w = static_cast<SDL_Window*>(r->native_window())) display = std::max(0, SDL_GetWindowDisplayIndex(w));
  const int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    // Too small to lay the game's screens out in.
    if (m.w < 640 || m.h < 360) continue;
    const DisplayMode d{m.w, m.h};
    if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  }
  std::sort(out.begin(), out.end(),
            [](const DisplayMode& a, const DisplayMode& b) { return a.width * a.height > b.width * b.height; });
  return out;
}

}  // namespace nl
