/*
 * Parses libFuzzer inputs as scenario text and ignores the parse errors collected.
 */
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nl::fuzz::scenario_parser(data, size);
  return 0;
}
