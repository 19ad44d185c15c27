// Runs a piece of a test in a child process under an ordinary user's rights.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace nl::test {

// Runs fn in a child process; as root the child first becomes "nobody", so that file
// permissions bite as they do for a player. Returns the child's exit status (90 when it
// could not drop root, 100 + the signal when one ended it).
inline int run_in_child_as_user(const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace nl::test
