/*
 * Turns stored preferences, scene objects and single references into indented JSON text. The
 * public dump functions build a JSON tree from small converters and print it through one shared
 * text function. Objects are walked recursively through their transform children, and a flag
 * decides whether components appear as bare class names or with their reflected fields. Nothing is
 * cached, so each call reads the state of that moment.
 */
#include "platform/automation/scenario_dump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"

namespace nl::scenario {
namespace {
// Keys in the order written (name first, children last), which reads better than sorted.
using json = nlohmann::ordered_json;

// Game values are 32-bit floats: print them at that precision (294.889, not 294.8890075683594).
double clean(double d) {
  // Seven significant digits go out as text and come back as a double, so 0.1f, which widens to
  // 0.10000000149011612, becomes 0.1. The longest %.7g result fits well inside 32 characters.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", d);
  return std::strtod(buf, nullptr);
}

std::string class_name(const Component& c) {
  const reflect::TypeInfo* t = reflect::type_of(c);
  return t ? t->name : std::string("?");
}

json to_json(const Value& v) {
  if (v.is_null()) return nullptr;
  if (v.is_bool()) return v.as_bool();
  if (v.is_int()) return v.as_int();
  if (v.is_float()) {
    const double d = v.as_double();
    // JSON has no infinity or NaN, so both become null.
    return std::isfinite(d) ? json(clean(d)) : json(nullptr);
  }
  if (v.is_string()) return v.as_string();
  if (v.is_vec3()) {
    const Vec3 p = v.as_vec3();
    return json::array({clean(p.x), clean(p.y), clean(p.z)});
  }
  if (v.is_object() || v.is_component()) return v.to_display();
  if (const ValueList* l = v.as_list()) {
    json a = json::array();
    for (const auto& e : *l) a.push_back(to_json(e));
    return a;
  }
  return nullptr;
}

json component_json(Component& c) {
  json fields = json::object();
  for (const reflect::TypeInfo* t : reflect::all_types()) {
    // A null cast means the component is not of this type. A component that matches several
    // registered types, such as a base and its derived class, collects the fields of all of them,
    // and a name already filled is not read again.
    if (!t->cast || !t->cast(&c)) continue;
    for (const auto& f : t->fields) {
      if (fields.contains(f.name)) continue;
      Value v;
      if (reflect::get_field(c, f.name, v)) fields[f.name] = to_json(v);
    }
  }
  return json{{"class", class_name(c)}, {"enabled", c.enabled()}, {"fields", fields}};
}

json object_json(GameObject& o, bool with_fields) {
  const Vec3 p = o.transform().position();
  const Vec3 e = o.transform().euler_angles();
  // nlohmann reads a braced list of pairs that start with a string as an object, and three bare
  // numbers as an array.
  json j = {{"name", o.name()},
            {"tag", o.tag()},
            {"active", o.active_in_hierarchy()},
            {"activeself", o.active_self()},
            {"position", {clean(p.x), clean(p.y), clean(p.z)}},
            {"rotation", {clean(e.x), clean(e.y), clean(e.z)}}};
  json comps = json::array();
  for (const auto& c : o.components()) comps.push_back(with_fields ? component_json(*c) : json(class_name(*c)));
  j["components"] = comps;
  json kids = json::array();
  for (Transform* child : o.transform().children()) kids.push_back(object_json(child->game_object(), with_fields));
  if (!kids.empty()) j["children"] = kids;
  return j;
}

// Only objects without a parent are listed at this level, because object_json nests the children
// under them.
json scene_roots(Scene& s) {
  json a = json::array();
  for (const auto& o : s.objects())
    if (!o->transform().parent() && !o->pending_destroy()) a.push_back(object_json(*o, false));
  return a;
}

// With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
// would throw.
std::string text(const json& j) { return j.dump(2, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string dump_prefs() {
  // Starting from an object makes an empty store print as {} and not as null.
  json j = json::object();
  for (const PrefEntry& e : Prefs::store().all()) {
    switch (e.kind) {
      case PrefKind::int_: j[e.key] = {{"type", "int"}, {"value", e.i}}; break;
      case PrefKind::float_:
        j[e.key] = {{"type", "float"}, {"value", std::isfinite(e.f) ? json(clean(e.f)) : json(nullptr)}};
        break;
      case PrefKind::string_: j[e.key] = {{"type", "string"}, {"value", e.s}}; break;
    }
  }
  return text(j);
}

std::string dump_objects() {
  auto& scenes = Engine::current().scenes();
  json j = {{"scene", scenes.active_number()},
            {"objects", scene_roots(scenes.active())},
            {"persistent", scene_roots(scenes.persistent())}};
  return text(j);
}

std::string dump_ref(const Ref& ref) {
  if (ref.absent) return "\"absent\"";
  if (ref.kind == Ref::Kind::object && ref.object) return text(object_json(*ref.object, true));
  if (ref.kind == Ref::Kind::component && ref.component) return text(component_json(*ref.component));
  return text(to_json(ref.value));
}

}  // namespace nl::scenario
