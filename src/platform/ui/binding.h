// Calls a reflected operation "Class.operation" on the live component of that class:
// the first enabled one on an active object, searching the live scene, then the objects
// kept across loads. Used by button, slider and toggle bindings.
#pragma once

#include <string_view>

#include "platform/core/value.h"

namespace nl {

class Component;

// False (and a warning in the log) when the class, the component or the operation is not
// there, or the arguments do not fit.
bool call_bound_operation(std::string_view class_dot_operation, const ValueList& args = {});
// The live component of a registered class, or nullptr.
Component* find_live_component(std::string_view class_name);

}  // namespace nl
