// Files the automation reads on a player's say-so (scenario files, recordings): only a
// regular file is read, and only up to a stated size, so that `--script /dev/zero`, a FIFO or
// a folder is an error message rather than a hang or an exhausted memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace nl {

inline constexpr std::int64_t kMaxScenarioBytes = 1 << 20;          // 1 MiB: scenarios are a few KiB
inline constexpr std::int64_t kMaxReplayBytes = std::int64_t{1} << 30;  // 1 GiB: days of play

// Opens path for reading if it is a regular file of at most max_bytes; otherwise nullptr and
// why ("run.scn is a folder, not a scenario file"). what names the kind of file. Never waits
// on a FIFO. The caller closes the file.
std::FILE* open_input_file(const std::string& path, std::int64_t max_bytes, const char* what, std::string& error);

// The whole file, with the same checks. An allocation failure is an error, not an abort.
bool read_input_file(const std::string& path, std::int64_t max_bytes, const char* what, std::string& text,
                     std::string& error);

}  // namespace nl
