// What a path is, in words, for the messages that refuse anything but a regular file
// (profiles, scenario files, recordings).
#pragma once

#include <sys/stat.h>

namespace nl {

inline const char* file_type_name(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace nl
