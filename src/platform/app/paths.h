// Where the game keeps its files, after the XDG base-directory rules.
#pragma once

#include <string>

namespace nl {

// $XDG_STATE_HOME/nitrolane, or ~/.local/state/nitrolane.
std::string state_dir();
// state_dir()/nitrolane.log
std::string log_file_path();

}  // namespace nl
