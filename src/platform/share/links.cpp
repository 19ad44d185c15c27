/*
 * Checks the form of a link, records it, then either logs it or passes it to SDL, depending on the
 * mode and on whether SDL video is up. Text that fails the check is neither recorded nor opened.
 * The mode and the list are unlocked globals, so calls must stay on one thread.
 */
#include "platform/share/links.h"

#include <SDL.h>

#include <cctype>

#include "platform/core/log.h"

namespace nl::share {
namespace {

constexpr std::size_t kKeptLinks = 32;
constexpr std::size_t kLongestLink = 2048;

LinkMode g_mode = LinkMode::log_only;  // until the player's own game says otherwise
std::vector<std::string> g_opened;

void remember(std::string_view url) {
  // Dropping the oldest before adding keeps the list at 32 or fewer.
  if (g_opened.size() == kKeptLinks) g_opened.erase(g_opened.begin());
  g_opened.emplace_back(url);
}

}  // namespace

void set_link_mode(LinkMode mode) { g_mode = mode; }
LinkMode link_mode() { return g_mode; }

bool is_openable_link(std::string_view url) {
  if (url.empty() || url.size() > kLongestLink) return false;
  // RFC 3986 scheme: a letter, then letters, digits, '+', '-', '.'; then ':' and something.
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  std::size_t i = 1;
  while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' ||
                            url[i] == '-' || url[i] == '.'))
    ++i;
  // The size is at least 1 here, so the subtraction cannot wrap. "a:" stops at i = 1 and is
  // refused for having nothing after the colon; "a:b" passes.
  if (i >= url.size() - 1 || url[i] != ':') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ') return false;
  return true;
}

bool open_link(std::string_view url) {
  if (!is_openable_link(url)) {
    log::warn("link refused: not a link ({} bytes)", url.size());
    return false;
  }
  // Recorded before the mode is looked at, so logged and failed opens are listed too.
  remember(url);
  const bool windowed = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (g_mode == LinkMode::log_only || !windowed) {
    log::info("open link: {}", url);
    return true;
  }
  const std::string text(url);
  if (SDL_OpenURL(text.c_str()) != 0) {
    log::info("could not open link {}: {}", text, SDL_GetError());
    return false;
  }
  log::info("opened link: {}", text);
  return true;
}

const std::vector<std::string>& opened_links() { return g_opened; }
void clear_opened_links() { g_opened.clear(); }

}  // namespace nl::share
