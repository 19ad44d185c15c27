// Installed applications on the desktop: the phone's "is this app installed" question,
// answered from the freedesktop application entries.
//
//   if (nl::share::query_app("com.facebook.katana").installed) ...
//
// An application id is installed when a desktop entry with that id ("<id>.desktop") is in
// one of the XDG data folders' "applications" folders ($XDG_DATA_HOME, then each of
// $XDG_DATA_DIRS; with their standard defaults), including the sub-folder form of the id
// ("org-example-App" may live at "org/example-App.desktop"). An entry that hides itself
// (Hidden=true) counts as removed. The id is a name, never a path: anything but letters,
// digits, '.', '_' and '-' (or a leading '.') is refused as an error, so no id can reach
// outside those folders.
//
// Threading: main thread (or any thread: it only reads files). No logging here; the caller
// logs what the game wants said.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nl::share {

struct AppQuery {
  bool installed = false;
  std::string error;  // why the question could not be asked; "" when it could
};

AppQuery query_app(std::string_view app_id);

// The folders searched, in order of precedence.
std::vector<std::filesystem::path> application_dirs();

}  // namespace nl::share
