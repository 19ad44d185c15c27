/*
 * Passes each libFuzzer input to the shared command-line check.
 */
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nl::fuzz::command_line(data, size);
  return 0;
}
