/*
 * Gives each libFuzzer input to the shared scenario file check.
 */
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nl::fuzz::scenario_file(data, size);
  return 0;
}
