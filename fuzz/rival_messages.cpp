/*
 * Feeds libFuzzer inputs through a decode and re-encode that traps on mismatch.
 */
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nl::fuzz::rival_messages(data, size);
  return 0;
}
