/*
 * Works out where the log goes, from the environment first and the user database second, without
 * creating any directory.
 */
#include "platform/app/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace nl {
namespace fs = std::filesystem;

std::string state_dir() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  fs::path base;
  // A relative XDG_STATE_HOME is ignored, as if unset.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    // Without any home directory the base becomes /tmp/.local/state.
    base = fs::path(home && *home ? home : "/tmp") / ".local" / "state";
  }
  return (base / "nitrolane").string();
}

std::string log_file_path() { return (fs::path(state_dir()) / "nitrolane.log").string(); }

}  // namespace nl
