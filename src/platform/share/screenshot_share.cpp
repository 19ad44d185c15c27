#include "platform/share/screenshot_share.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/core/log.h"
#include "platform/render/screenshot.h"

namespace nl::share {
namespace {

std::string g_clipboard;

// Makes the folder if needed and checks that a file can be made in it.
ShareResult prepare(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    // Refused by a parent: the pictures folder itself is read-only (or not a folder).
    return ShareResult::folder_readonly;
  }
  if (::access(folder.c_str(), W_OK) != 0) return ShareResult::folder_readonly;
  return ShareResult::saved;
}

}  // namespace

std::filesystem::path share_folder() {
  // A headless run (tests, scenarios, benchmarks) has nobody to look at the picture: unless
  // the environment names a pictures folder, it keeps its shares out of the player's.
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !(pictures && *pictures)) {
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return tmp / ("nitrolane-headless-" + std::to_string(::getuid())) / "nitrolane";
  }
  return Screenshot::default_folder();
}

std::filesystem::path next_screenshot_path(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "nitrolane-%Y%m%d-%H%M%S", &tm);
  std::filesystem::path path = folder / (std::string(stamp) + ".png");
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
    path = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  return path;
}

void share_screenshot(std::string text, std::function<void(const ShareOutcome&)> done) {
  Screenshot::capture_image([text = std::move(text), done = std::move(done)](const FrameImage& img) {
    ShareOutcome o;
    const auto folder = share_folder();
    o.result = prepare(folder);
    if (o.result == ShareResult::saved) {
      o.file = next_screenshot_path(folder);
      if (Screenshot::write_png(o.file, img)) {
        log::info("share: screenshot saved to {}", o.file.string());
      } else {
        o.result = ::access(folder.c_str(), W_OK) != 0 ? ShareResult::folder_readonly : ShareResult::failed;
        log::warn("share: the screenshot could not be written to {}", o.file.string());
      }
    } else {
      log::warn("share: {} cannot be written; no screenshot saved", folder.string());
    }
    if (!text.empty()) o.copied = copy_text(text);
    if (done) done(o);
  });
}

bool copy_text(std::string_view text) {
  g_clipboard.assign(text);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(g_clipboard.c_str()) == 0;
}

const std::string& last_clipboard_text() { return g_clipboard; }

}  // namespace nl::share
