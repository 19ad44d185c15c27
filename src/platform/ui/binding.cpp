/*
 * Turns a "Class.operation" string into a reflected call in three steps: split the name, find a
 * component, invoke. A step that fails logs its own warning and ends the call with false. Nothing
 * is cached, so a target is looked up afresh on each call and may resolve to a different component
 * after a scene change.
 */
#include "platform/ui/binding.h"

#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace nl {

Component* find_live_component(std::string_view class_name) {
  if (!Engine::has_current()) return nullptr;
  const reflect::TypeInfo* info = reflect::find(class_name);
  // A type registered without a cast cannot be matched against a component, so it counts as not
  // found.
  if (!info || !info->cast) return nullptr;
  SceneManager& sm = Engine::current().scenes();
  for (Scene* s : {&sm.active(), &sm.persistent()}) {
    for (Component* c : s->components()) {
      if (!c->enabled() || !c->game_object().active_in_hierarchy()) continue;
      if (info->cast(c)) return c;
    }
  }
  return nullptr;
}

bool call_bound_operation(std::string_view target, const ValueList& args) {
  // Splitting at the last dot makes "A.B.run" class "A.B" and operation "run"; "run", ".run" and
  // "A." are refused.
  const size_t dot = target.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= target.size()) {
    log::warn("ui: binding '{}' is not of the form Class.operation", target);
    return false;
  }
  const std::string_view cls = target.substr(0, dot);
  const std::string_view op = target.substr(dot + 1);
  Component* c = find_live_component(cls);
  if (!c) {
    log::warn("ui: no live {} for binding '{}'", cls, target);
    return false;
  }
  std::string error;
  if (!reflect::call_op(*c, op, args, &error)) {
    log::warn("ui: binding '{}' failed: {}", target, error);
    return false;
  }
  return true;
}

}  // namespace nl
