/*
 * Runs each libFuzzer input through the shared recording round-trip check.
 */
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nl::fuzz::replay_reader(data, size);
  return 0;
}
