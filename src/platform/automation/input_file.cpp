/*
 * Opens and reads input files under a size limit, turning each failure into a message in error.
 * open_input_file checks the opened descriptor, not the path, so the file examined is the one
 * later read. read_input_file builds on it and counts the bytes again as they arrive. error is not
 * cleared on success, so go by the return value.
 */
#include "platform/automation/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/core/file_type.h"

namespace nl {
namespace {

// A unit is used only when it divides the count exactly: 1048576 gives "1 MiB", 1572864 stays
// "1572864 bytes".
std::string size_text(std::int64_t bytes) {
  if (bytes >= (std::int64_t{1} << 30) && bytes % (std::int64_t{1} << 30) == 0)
    return std::to_string(bytes >> 30) + " GiB";
  if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::FILE* open_input_file(const std::string& path, std::int64_t max_bytes, const char* what, std::string& error) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the flag is cleared once the file
  // is known to be regular (where it changes nothing anyway).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + " is " + file_type_name(st.st_mode) + ", not a " + what;
    ::close(fd);
    return nullptr;
  }
  if (st.st_size > max_bytes) {
    error = path + " is " + std::to_string(st.st_size) + " bytes; a " + what + " may be at most " + size_text(max_bytes);
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  // Until fdopen succeeds the descriptor must be closed here; afterwards fclose on the stream
  // closes it.
  if (!f) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    ::close(fd);
  }
  return f;
}

bool read_input_file(const std::string& path, std::int64_t max_bytes, const char* what, std::string& text,
                     std::string& error) {
  std::FILE* f = open_input_file(path, max_bytes, what, error);
  if (!f) return false;
  // A failed open leaves text as it was; any later failure empties it.
  text.clear();
  bool ok = true;
  try {
    char buf[65536];
    size_t n;
    // The size was checked when opening; a file that grows meanwhile is cut at the limit.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      // Tested before appending, so text never exceeds max_bytes: at 1 MiB, sixteen full buffers
      // fit and one more byte fails.
      if (static_cast<std::int64_t>(text.size() + n) > max_bytes) {
        error = path + " grew past " + size_text(max_bytes) + " while being read";
        ok = false;
        break;
      }
      text.append(buf, n);
    }
    // fread returns 0 at end of file and on error alike; ferror tells them apart.
    if (ok && std::ferror(f)) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      ok = false;
    }
  } catch (const std::bad_alloc&) {
    error = "not enough memory to read " + path;
    ok = false;
  }
  std::fclose(f);
  if (!ok) text.clear();
  return ok;
}

}  // namespace nl
