// The profile inspector: `--profile-dump [PATH]` prints a profile as JSON, `--profile-reset`
// moves it aside so that the next start begins a fresh one. Neither starts the game.
//
// The dump never changes the file it reads: it reads a private copy (the database and its
// write-ahead log), through the same store and reading rules the game uses, so what it
// prints is exactly what the game would see. A file the game would move aside as damaged is
// reported as such (exit 1) and left where it is.
//
// Output shape (keys sorted, one per line):
//   {
//     "path": "/home/me/.local/share/nitrolane/profile.sqlite",
//     "keys": {
//       "money": {"kind": "int", "value": 1500},
//       "mSlider": {"kind": "float", "value": 0.75},
//       "hangiarabalaracik": {"kind": "string", "value": "110000000000000000"}
//     }
//   }
// Floats print with enough digits to read back the same value; a float that is not a
// number prints as the string "nan", "inf" or "-inf". A text that is not valid UTF-8 prints
// its bytes as \u00XX escapes and adds "bytes": its hex.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/prefs/prefs.h"

namespace nl {

// The profile as the dump prints it.
std::string profile_json(const std::string& path, const std::vector<PrefEntry>& entries);

// Prints the profile at path (the default profile when empty). 0 printed, 1 no profile there,
// a path that is not a regular file or cannot be reached (access denied), or a file the
// game would not accept (the reason goes to err).
int profile_dump(const std::string& path, std::ostream& out, std::ostream& err);

// Moves the profile (and its -wal/-shm) aside as "<path>.reset-YYYYmmdd-HHMMSS", after asking
// on `in` unless yes. 0 moved (or nothing there to move), 1 declined, refused (not a regular
// file, access denied, a game holds the profile's lock) or the move failed.
int profile_reset(const std::string& path, bool yes, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace nl
