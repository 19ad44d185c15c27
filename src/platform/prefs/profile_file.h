// The profile's place on disk: which paths may be used as a profile at all, and the lock
// that keeps one game per profile.
//
// Only a regular file (or a symbolic link to one), or a path where nothing exists yet, is
// ever opened, moved aside or reset: a device, a FIFO, a socket or a folder named as the
// profile is refused before anything touches it (opening a FIFO would block for ever;
// renaming /dev/null aside would put a database where the device was).
//
// Two games on one profile would each keep their own copy of it in memory and overwrite
// each other's progress. The game therefore holds an advisory lock (flock) on
// "<profile>.lock" for its whole life; the file holds the holder's process id, so a second
// game can say who has it. The holder removes the file as it lets go; the lock itself goes
// away with the process however it ends (a crash or SIGKILL included), so a lock file left
// behind is harmless.
#pragma once

#include <string>

namespace nl {

// "" when path may be used as a profile (a regular file, a link to one, or nothing there
// yet); otherwise why not ("/dev/full is a character device, not a profile file"). A path
// whose folder cannot be searched reports that access was denied.
std::string profile_path_problem(const std::string& path);

// The lock file beside a profile.
std::string profile_lock_path(const std::string& profile_path);

class ProfileLock {
 public:
  enum class Result {
    locked,       // this process holds the profile until the lock is destroyed
    in_use,       // another process holds it (holder() says which, when it wrote its id)
    unavailable,  // no lock file can be made in a read-only place; the store will not
                  // write there either, so the game may go on (see error())
    failed,       // the lock file is not a regular file, or some other failure: refuse
  };

  ProfileLock() = default;
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  // Takes the lock of the profile at profile_path without waiting. Call once.
  Result acquire(const std::string& profile_path);
  bool held() const { return fd_ >= 0; }
  long holder() const { return holder_; }  // the other process's id, 0 when unknown
  const std::string& error() const { return error_; }
  // One line for the player: "the profile P is in use by another game (process N)".
  std::string in_use_message(const std::string& profile_path) const;

 private:
  Result try_acquire(const std::string& profile_path);
  int fd_ = -1;
  std::string path_;
  long holder_ = 0;
  std::string error_;
};

}  // namespace nl
