// Where the game's data files (content tables, translations, the bundled benchmark run) are
// found at run time. One binary works from its build tree, from an installed prefix (moved
// or not: the data is found relative to the executable) and with an explicit override:
//   1. $NITROLANE_DATA_DIR, when set and not empty
//   2. <prefix>/share/nitrolane beside <prefix>/bin, the installed layout (the relative path
//      comes from the install directories the build was configured with)
//   3. the source tree's assets/, only for an executable inside the build tree, so a copied
//      or installed binary never quietly runs on a checkout's files
// Every loader asks here; nothing else knows where the data lives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nl {

// The build's layout, compiled in (install_dirs.h); tests pass their own.
struct DataDirLayout {
  std::string data_from_bin;  // e.g. "../share/nitrolane"
  std::string build_dir;      // the build tree (absolute)
  std::string source_data;    // the source tree's assets/ (absolute)
};
DataDirLayout compiled_data_layout();

struct DataDirChoice {
  std::string dir;                 // "" when no candidate exists
  std::vector<std::string> tried;  // every candidate looked at, in order, for error messages
};
// The rule above, without side effects: override is $NITROLANE_DATA_DIR ("" = unset),
// executable the absolute path of the running program.
DataDirChoice choose_data_dir(const std::string& override_dir, const std::string& executable,
                              const DataDirLayout& layout);

// The data folder of this process, chosen once on first use (thread-safe); "" when none.
const std::string& data_dir();
// data_dir()/relative; just relative when there is no data folder (a name for messages, never
// to be opened: read_data_file and Localization::load_shipped refuse it).
std::string data_path(std::string_view relative);

// The whole text of a data file the game cannot run without. A missing, unreadable or empty
// file ends the process with a clear error naming it (see data_file_damaged).
std::string read_data_file(std::string_view relative);

// A data file the game cannot run without is damaged: one error line naming the file and
// what is wrong (and where the data was looked for) on stderr and in the log, then the
// process ends with exit status 1. Half-loaded content would show raw keys or wrong prices
// and still look like success, so there is no fallback.
[[noreturn]] void data_file_damaged(const std::string& path, std::string_view problem);

// Start-up cannot go on (no usable font, no data): the same error line and exit status 1.
[[noreturn]] void fatal_start_error(std::string_view message);

}  // namespace nl
