// JSON views of the running game for the harness's `dump` command.
#pragma once

#include <string>

#include "platform/automation/scenario_paths.h"

namespace nl::scenario {

std::string dump_prefs();
std::string dump_objects();
std::string dump_ref(const Ref& ref);

}  // namespace nl::scenario
