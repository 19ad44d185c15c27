// PATH resolution for the harness: a root, then `.NAME` and `[INDEX]` steps.
//
// Roots: CLASS (the live instance of a reflected component class), @NAME (the first active
// object of that name, else any), pref:KEY, has:KEY, scene, timescale, time, frame.
// Steps: on an object, its properties (active activeself name tag x y z lx ly lz yaw pitch
// roll), .CLASS for a component on it, else a field of one of its components; on a component, a registered field or property,
// else its object's properties and components; on a vector, .x .y .z; on a list, [INDEX].
// A reference held in a field (object or component) is followed by the next step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace nl {
class Engine;
class GameObject;
class Component;
}  // namespace nl

namespace nl::scenario {

struct Ref {
  enum class Kind { object, component, value } kind = Kind::value;
  GameObject* object = nullptr;
  Component* component = nullptr;
  Value value;
  bool absent = false;  // a pref:KEY that is not stored
  // Writes the place this reference came from; empty when it cannot be written.
  std::function<bool(const Value&, std::string& error)> set;

  Value as_value() const;
  std::string display() const;
  // The object this reference stands for (an object, or a component's object), else null.
  GameObject* as_object() const;
};

struct PathStep {
  bool index = false;
  std::string name;
  long long at = 0;
};

struct Path {
  enum class Root { klass, object, pref, has, scene, timescale, time, frame, clock, focus } root = Root::klass;
  std::string root_name;  // the class, object name or key
  std::vector<PathStep> steps;
  std::string text;       // as written
};

// Parses the raw token text of a path. False with a message when it is malformed.
bool parse_path(const std::string& raw, Path& out, std::string& error);
// Splits "PATH.OPERATION" at its last step; false when there is no step to split off.
bool split_operation(const std::string& raw, Path& path, std::string& operation, std::string& error);

bool resolve(const Path& path, Ref& out, std::string& error);

// Objects the roots search: the live scene's first, then the persistent ones.
GameObject* find_object(const std::string& name);
Component* find_live_component(const std::string& class_name, std::string& error);

}  // namespace nl::scenario
