// Crash reports: a crash writes a backtrace to stderr and the log before the process dies
// of the same signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "platform/app/crash.h"
#include "platform/app/paths.h"
#include "platform/core/log.h"

namespace nl {
namespace {

struct Death {
  // 0 means the child exited instead of dying of a signal.
  int signal = 0;
  std::string stderr_text;
  std::string log_text;
};

[[gnu::noinline]] void write_through_null() {
  // An address in the never-mapped first page, read at run time so the write really happens.
  volatile std::uintptr_t address = 16;
  *reinterpret_cast<volatile int*>(address) = 1;
}

[[gnu::noinline]] void throw_it() { throw std::runtime_error("the gearbox fell off"); }
// Thrown through a noexcept frame, so that no test framework above can catch it.
[[gnu::noinline]] void throw_through_noexcept() noexcept { throw_it(); }

// Runs crash in a forked child with the crash handler installed, and collects what the child wrote
// to stderr and to its log. The fork keeps the fatal signal away from the test process.
Death die_in_child(const std::function<void()>& crash) {
  char tmpl[] = "/tmp/nl-crash-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string log_path = dir + "/nitrolane.log";
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // Done before the handler is installed and the crash runs, so the report goes into the pipe.
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    log::open_file(log_path);
    install_crash_handler(log_path);
    crash();
    // Reached only when crash returns. _exit skips the exit handlers and the stdio buffers copied
    // from the parent.
    _exit(0);
  }
  // The parent must drop its write end, or read() below would never see end of file and the loop
  // would hang.
  close(fds[1]);
  Death d;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) d.stderr_text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after the pipe is drained: a child blocked on a full pipe would never exit. The
  // log is read only once the child is gone, so it is complete.
  waitpid(pid, &status, 0);
  d.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  std::ifstream in(log_path);
  std::ostringstream s;
  s << in.rdbuf();
  d.log_text = s.str();
  std::filesystem::remove_all(dir);
  return d;
}

TEST(CrashReport, SegfaultLogsABacktraceAndDiesOfTheSignal) {
  const Death d = die_in_child([] { write_through_null(); });
  EXPECT_EQ(d.signal, SIGSEGV);
  // The report must be complete in both places, so stderr and the log get the same checks.
  for (const std::string* text : {&d.stderr_text, &d.log_text}) {
    EXPECT_NE(text->find("nitrolane crashed: SIGSEGV"), std::string::npos) << *text;
    EXPECT_NE(text->find("backtrace:"), std::string::npos);
    EXPECT_NE(text->find("end of crash report"), std::string::npos);
    // At least a few frames, each naming the binary it came from.
    EXPECT_GE(std::count(text->begin(), text->end(), '\n'), 5) << *text;
    EXPECT_NE(text->find("tests_app"), std::string::npos) << *text;
  }
}

TEST(CrashReport, AbortIsReported) {
  const Death d = die_in_child([] { std::abort(); });
  EXPECT_EQ(d.signal, SIGABRT);
  EXPECT_NE(d.log_text.find("SIGABRT"), std::string::npos) << d.log_text;
}

TEST(CrashReport, AnUncaughtExceptionIsNamedThenBacktraced) {
  const Death d = die_in_child([] { throw_through_noexcept(); });
  // An exception that cannot leave a noexcept function ends in std::terminate, hence SIGABRT.
  EXPECT_EQ(d.signal, SIGABRT);
  EXPECT_NE(d.log_text.find("uncaught exception"), std::string::npos) << d.log_text;
  EXPECT_NE(d.log_text.find("the gearbox fell off"), std::string::npos) << d.log_text;
  EXPECT_NE(d.log_text.find("backtrace:"), std::string::npos) << d.log_text;
}

TEST(Paths, LogFileFollowsXdgStateHome) {
  const char* old = std::getenv("XDG_STATE_HOME");
  // Copied because the setenv calls below may invalidate the pointer from getenv.
  const std::string keep = old ? old : "";
  setenv("XDG_STATE_HOME", "/state/here", 1);
  EXPECT_EQ(log_file_path(), "/state/here/nitrolane/nitrolane.log");
  // A relative path is ignored, and the log falls back to .local/state under HOME.
  setenv("XDG_STATE_HOME", "not/absolute", 1);
  // Makes sure HOME is set, since the next check builds a string from it.
  setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(log_file_path(), std::string(std::getenv("HOME")) + "/.local/state/nitrolane/nitrolane.log");
  // An unset variable is restored by unsetting it, not by leaving it empty.
  if (old) setenv("XDG_STATE_HOME", keep.c_str(), 1);
  else unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace nl
