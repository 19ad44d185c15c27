#include "platform/app/crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "platform/core/log.h"

namespace nl {
namespace {

int g_log_fd = -1;
// Written at install time: the handler itself must not build strings.
char g_hint[1200] = "";
// The alternate stack lets the handler run after a stack overflow.
alignas(16) char g_alt_stack[64 * 1024];

void write_both(const char* text) {
  const size_t n = std::strlen(text);
  ssize_t ignored = ::write(STDERR_FILENO, text, n);
  if (g_log_fd >= 0) ignored = ::write(g_log_fd, text, n);
  (void)ignored;
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (aborted)";
  }
  return "a fatal signal";
}

// Only async-signal-safe calls in here: write, backtrace (preloaded), backtrace_symbols_fd.
void on_fatal_signal(int sig) {
  write_both("\n*** nitrolane crashed: ");
  write_both(signal_name(sig));
  write_both(" ***\nbacktrace:\n");
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  if (g_log_fd >= 0) {
    backtrace_symbols_fd(frames, n, g_log_fd);
    fsync(g_log_fd);
  }
  write_both(g_hint);
  write_both("*** end of crash report ***\n");
  // SA_RESETHAND put the default action back: dying of the same signal tells the truth.
  raise(sig);
}

void on_terminate() {
  std::string what = "std::terminate called";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = std::string("uncaught exception (") + typeid(ex).name() + "): " + ex.what();
    } catch (...) {
      what = "uncaught exception of an unknown type";
    }
  }
  log::error("{}", what);
  std::abort();  // the SIGABRT handler writes the backtrace
}

}  // namespace

void install_crash_handler(const std::string& log_path) {
  if (!log_path.empty()) g_log_fd = ::open(log_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  char exe[1024];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    std::snprintf(g_hint, sizeof g_hint, "(names for the +0x offsets: addr2line -Cfpe %s OFFSET...)\n", exe);
  }
  // backtrace() loads libgcc on first use, which may allocate: do it now, not in the handler.
  void* warm[2];
  backtrace(warm, 2);

  stack_t ss{};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof g_alt_stack;
  sigaltstack(&ss, nullptr);

  struct sigaction sa{};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
  std::set_terminate(on_terminate);
}

}  // namespace nl
