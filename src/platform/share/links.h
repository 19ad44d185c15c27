// Opening links (the store page, the social page, the video channel) in the desktop's
// browser or handler app.
//
//   nl::share::open_link(nl::build::link_store);
//
// A link is handed to the system without a shell: SDL's URL opener, which on Linux starts
// xdg-open with the link as its one argument. Only links of the form "scheme:rest" are
// opened (a text that is not a link, or one that starts with '-' and would read as an
// option to the opener, is refused).
//
// Links are logged, never opened, unless the program says it is the player's own game: the
// mode starts as log_only, and only the game's main loop in a window (no scenario, no
// replay) sets `automatic`. So tests, scenario and replay runs, and the windowed shot
// programs never start a browser, whatever display they have. Without a window nothing is
// opened in any mode.
//
// Every request is also kept in a short list (`opened_links`), which the scenario harness
// and the tests read to check what a button would have opened.
//
// Threading: main thread only. Failures are quiet: a refused or failed open returns false.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nl::share {

enum class LinkMode {
  automatic,  // open when the window (SDL video) is up, otherwise log: the player's game
  log_only,   // never open, log (the starting mode)
};

void set_link_mode(LinkMode mode);
LinkMode link_mode();

// True when the link was accepted (opened, or logged in place of opening).
bool open_link(std::string_view url);

// Whether `url` has the form this module opens.
bool is_openable_link(std::string_view url);

// The links asked for since the last clear (oldest first; the list keeps the last 32).
const std::vector<std::string>& opened_links();
void clear_opened_links();

}  // namespace nl::share
