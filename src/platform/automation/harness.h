// The scenario harness: runs a scenario file (see docs/scenarios.md) against a headless
// engine and reports on the given stream. The last line it prints is "N passed, N failed".
//
// A scenario is checked whole before it runs: a line that does not parse (an unknown
// command, a missing argument, a bad value) is reported with its number and nothing runs.
// While running, a failing `expect` is counted and the run goes on; any other command that
// fails (a path that does not resolve, an `until` that timed out, a press on a covered
// button) is reported and ends the run.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace nl {

class Engine;

struct HarnessContext {
  Engine* engine = nullptr;
  float frame_time = 1.0f / 60.0f;   // the virtual clock's frame
  // Begins at a scene as the application does at launch; false when that scene has no builder.
  std::function<bool(int scene)> start;
  std::ostream* out = nullptr;        // results, print and dump output (default: std::cout)
  // Checked after every frame; when it says so the run ends there, as a failed command
  // ("interrupted"), with its closing line printed (the application's SIGINT/SIGTERM).
  std::function<bool()> should_stop;
  // At most this many frames (--frames): a run that reaches it ends there, as a failed
  // command. -1: no limit.
  long max_frames = -1;
};

struct HarnessResult {
  int passed = 0;
  int failed = 0;
  int errors = 0;     // commands (other than expect) that failed, and lines that did not parse
  bool ok() const { return failed == 0 && errors == 0; }
};

HarnessResult run_scenario(std::string_view text, const std::string& name, HarnessContext& ctx);
// The check a scenario gets before it runs, alone: reports the lines that do not parse on
// out as run_scenario does (no engine needed) and returns their count.
int check_scenario(std::string_view text, const std::string& name, std::ostream& out);
// Reads and runs a file; a file that cannot be read, is not a regular file or is over
// kMaxScenarioBytes (input_file.h) counts as an error. Lines that do not parse are echoed as
// short excerpts with control bytes escaped, the first few only, with a count of the rest.
HarnessResult run_scenario_file(const std::string& path, HarnessContext& ctx);

}  // namespace nl
