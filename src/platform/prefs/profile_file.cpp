#include "platform/prefs/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/file_type.h"

namespace nl {

std::string profile_path_problem(const std::string& path) {
  if (path.empty()) return "no profile path was given";
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    if (e == ENOENT) return {};  // a fresh profile starts there
    if (e == EACCES) return "access to " + path + " was denied";
    return "cannot use " + path + ": " + std::strerror(e);
  }
  if (S_ISREG(st.st_mode)) return {};
  return path + " is " + file_type_name(st.st_mode) + ", not a profile file";
}

std::string profile_lock_path(const std::string& profile_path) { return profile_path + ".lock"; }

ProfileLock::~ProfileLock() {
  if (fd_ < 0) return;
  // Removed while still held: a game that opened it meanwhile finds, once it has the lock,
  // that the path no longer names its file, and starts over (see acquire).
  if (!path_.empty()) ::unlink(path_.c_str());
  ::close(fd_);  // closing the last descriptor drops the lock
}

ProfileLock::Result ProfileLock::acquire(const std::string& profile_path) {
  // A holder removes the lock file as it lets go, so the file locked may already be gone
  // from its path: then the lock is worth nothing, and the next try makes a fresh file.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const Result r = try_acquire(profile_path);
    if (r != Result::locked) return r;
    struct stat mine{}, named{};
    if (::fstat(fd_, &mine) == 0 && ::stat(path_.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
        mine.st_dev == named.st_dev)
      return r;
    ::close(fd_);
    fd_ = -1;
  }
  error_ = "cannot lock " + path_ + ": it keeps being replaced";
  return Result::failed;
}

ProfileLock::Result ProfileLock::try_acquire(const std::string& profile_path) {
  const std::string path = profile_lock_path(profile_path);
  path_ = path;
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Never follow a link or wait on a FIFO put where the lock file belongs.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  // A lock file another user made can still be locked through a read-only descriptor.
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    const int e = errno;
    error_ = "cannot make the lock file " + path + ": " + std::strerror(e);
    return e == EACCES || e == EROFS || e == EPERM ? Result::unavailable : Result::failed;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error_ = "the lock file " + path + " is " + file_type_name(st.st_mode);
    return Result::failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    if (e == EWOULDBLOCK) {
      char buf[32] = {};
      const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      if (n > 0) holder_ = std::strtol(buf, nullptr, 10);
      ::close(fd);
      return Result::in_use;
    }
    ::close(fd);
    error_ = "cannot lock " + path + ": " + std::strerror(e);
    return Result::failed;
  }
  // Say who holds it, for the next game that asks. A lock file we cannot write to still
  // locks; only the holder's id goes unsaid.
  const std::string id = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t written = ::pwrite(fd, id.data(), id.size(), 0);
    (void)written;
  }
  fd_ = fd;
  return Result::locked;
}

std::string ProfileLock::in_use_message(const std::string& profile_path) const {
  std::string m = "the profile " + profile_path + " is in use by another game";
  if (holder_ > 0) m += " (process " + std::to_string(holder_) + ")";
  return m;
}

}  // namespace nl
