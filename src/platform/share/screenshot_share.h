// Sharing a screenshot on the desktop: the phone's share builders become a PNG of the screen
// as it is, kept in the player's pictures, and the share text put on the clipboard.
//
//   nl::share::share_screenshot("Google Play & App Store", [](const ShareOutcome& o) { ... });
//
// The screenshot is the renderer's: the next finished frame, 3D and UI (headless runs get a
// black frame of the window's size). It is written to $XDG_PICTURES_DIR/nitrolane/ (from the
// environment or user-dirs.dirs, else ~/Pictures/nitrolane), named by the local time
// ("nitrolane-20261225-214500.png", "-2" and on for more in the same second). A run without
// a window keeps its shares in the temporary folder ("nitrolane-headless-<uid>/nitrolane"),
// out of the player's pictures, unless $XDG_PICTURES_DIR is set. The folder is
// made when missing; one that cannot be written is reported as such, never as a success.
// The text goes to the system clipboard through SDL when a window is up; without one
// (headless, scenarios) it is kept in `last_clipboard_text` only.
//
// Threading: main thread. The outcome arrives at the end of the frame that is captured.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace nl::share {

enum class ShareResult {
  saved,            // the PNG is written
  folder_readonly,  // the pictures folder (or ours in it) cannot be written
  failed,           // anything else (no image, disk full)
};

struct ShareOutcome {
  ShareResult result = ShareResult::failed;
  std::filesystem::path file;  // the PNG written (or that would have been)
  bool copied = false;         // the text reached the system clipboard
};

// Captures the next frame, saves it, copies `text` ("" = copy nothing); done gets the outcome.
void share_screenshot(std::string text, std::function<void(const ShareOutcome&)> done);

// Where shared screenshots go.
std::filesystem::path share_folder();
// A free file name in `folder` for a screenshot taken now.
std::filesystem::path next_screenshot_path(const std::filesystem::path& folder);

// Puts text on the clipboard: the system's through SDL when a window is up. True when the
// system clipboard took it; the text is kept in last_clipboard_text either way.
bool copy_text(std::string_view text);
const std::string& last_clipboard_text();

}  // namespace nl::share
