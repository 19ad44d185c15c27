// Crash reports: on SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT or an exception nobody caught,
// a short report with a backtrace goes to stderr and to the log file, and then the process
// dies of the same signal (so a core dump and the exit status tell the truth).
#pragma once

#include <string>

namespace nl {

// log_path: the log file to append the report to ("" for stderr only). Call once, early.
void install_crash_handler(const std::string& log_path);

}  // namespace nl
