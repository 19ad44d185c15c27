/*
 * Turns a written path into a Ref: an object, a component or a value, together with, where the
 * place can be written, a function that writes it. parse_path only cuts the text into a root and
 * steps, so it needs no engine. resolve finds the root in the running game and feeds each result
 * into the next step, choosing step_object, step_component or step_value by the kind reached.
 * Values are read once, at resolve time, while setters act later through plain pointers, so a Ref
 * must not be written after its object is destroyed.
 */
#include "platform/automation/scenario_paths.h"

#include <cmath>
#include <ctime>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/wall_clock.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_system.h"
#include <cstdio>

#include "platform/render/mesh_renderer.h"

namespace nl::scenario {

// An absent preference comes out as a default Value here, so callers that must tell the two apart
// have to check absent themselves.
Value Ref::as_value() const {
  switch (kind) {
    case Kind::object: return Value(object);
    case Kind::component: return Value(component);
    case Kind::value: return value;
  }
  return {};
}

// Absence is tested first because the value beside it is only a default. A component shows as its
// object and class, such as "@Probe.ScenarioProbe"; a null component falls through to the display
// of its value.
std::string Ref::display() const {
  if (absent) return "absent";
  if (kind == Kind::component && component) {
    const reflect::TypeInfo* t = reflect::type_of(*component);
    return "@" + component->game_object().name() + "." + (t ? t->name : std::string("component"));
  }
  return as_value().to_display();
}

// A component stands for the object that owns it, and a value for the object reference it holds.
GameObject* Ref::as_object() const {
  switch (kind) {
    case Kind::object: return object;
    case Kind::component: return component ? &component->game_object() : nullptr;
    case Kind::value: return value.as_object();
  }
  return nullptr;
}

namespace {

// Reads a name: a run of characters up to '.', '[' or the end, or a quoted text.
bool read_name(const std::string& s, size_t& i, std::string& out, std::string& error) {
  out.clear();
  if (i < s.size() && s[i] == '"') {
    ++i;
    while (i < s.size() && s[i] != '"') {
      // A backslash takes the next character as it is, so \" does not end the name. The letter
      // escapes have no special meaning here: \n gives a plain n.
      if (s[i] == '\\' && i + 1 < s.size()) ++i;
      out.push_back(s[i++]);
    }
    if (i >= s.size()) {
      error = "a quoted name is not closed";
      return false;
    }
    // Steps past the closing quote, so the caller's next character must be '.', '[' or the end of
    // the text.
    ++i;
    return true;
  }
  while (i < s.size() && s[i] != '.' && s[i] != '[') out.push_back(s[i++]);
  if (out.empty()) {
    error = "a name is missing";
    return false;
  }
  return true;
}

// Strips the quotes only when both ends have one; other text comes back unchanged. The text "a\"b"
// in quotes gives a"b.
std::string unquote(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      // The bound keeps the closing quote out of reach: a backslash directly before it is copied
      // as a backslash instead of escaping it.
      if (s[i] == '\\' && i + 2 < s.size()) ++i;
      out.push_back(s[i]);
    }
    return out;
  }
  return s;
}

}  // namespace

// Syntax only: whether the object, class or field exists is found out in resolve. On failure out
// may be partly filled, so it should be used only after true is returned.
bool parse_path(const std::string& raw, Path& out, std::string& error) {
  out = Path{};
  out.text = raw;
  // These two prefixes are tested before any splitting, so "pref:a.b[0]" is the single key a.b[0]
  // and has no steps.
  if (raw.rfind("pref:", 0) == 0 || raw.rfind("has:", 0) == 0) {
    const bool pref = raw[0] == 'p';
    out.root = pref ? Path::Root::pref : Path::Root::has;
    // A key may hold dots and brackets: it is the whole rest of the token.
    out.root_name = unquote(raw.substr(pref ? 5 : 4));
    if (out.root_name.empty()) {
      error = "a key is missing after '" + raw + "'";
      return false;
    }
    return true;
  }
  size_t i = 0;
  if (raw.empty()) {
    error = "an empty path";
    return false;
  }
  // Setting the root here keeps the reserved words below from being compared, so "@scene" is an
  // object called scene while "scene" is the root.
  if (raw[0] == '@') {
    i = 1;
    out.root = Path::Root::object;
  }
  if (!read_name(raw, i, out.root_name, error)) return false;
  if (out.root != Path::Root::object) {
    if (out.root_name == "scene") out.root = Path::Root::scene;
    else if (out.root_name == "timescale") out.root = Path::Root::timescale;
    else if (out.root_name == "time") out.root = Path::Root::time;
    else if (out.root_name == "frame") out.root = Path::Root::frame;
    else if (out.root_name == "clock") out.root = Path::Root::clock;
    else if (out.root_name == "focus") out.root = Path::Root::focus;
    else out.root = Path::Root::klass;
  }
  // Each turn must start at a '.' or a '['. Since an unquoted name runs up to one of those,
  // another character can turn up only after a closing quote or a ']', as in "values[0]x".
  while (i < raw.size()) {
    PathStep step;
    if (raw[i] == '.') {
      ++i;
      if (!read_name(raw, i, step.name, error)) return false;
    } else if (raw[i] == '[') {
      const size_t close = raw.find(']', i);
      if (close == std::string::npos) {
        error = "a '[' is not closed in '" + raw + "'";
        return false;
      }
      const std::string n = raw.substr(i + 1, close - i - 1);
      char* end = nullptr;
      step.index = true;
      step.at = std::strtoll(n.c_str(), &end, 10);
      // strtoll leaves end at the first character it did not use, so "2x" is refused. An empty
      // "[]" would pass that test, hence the separate check. A negative number parses here and is
      // refused later by step_value.
      if (n.empty() || *end != '\0') {
        error = "'[" + n + "]' is not an index";
        return false;
      }
      i = close + 1;
    } else {
      error = "unexpected '" + std::string(1, raw[i]) + "' in '" + raw + "'";
      return false;
    }
    out.steps.push_back(std::move(step));
  }
  return true;
}

// "ScenarioProbe.add" gives the path ScenarioProbe and the operation add. Preference roots have no
// steps, so they always fail here, as does a path ending in an index. The path's text member keeps
// the whole text, operation included.
bool split_operation(const std::string& raw, Path& path, std::string& operation, std::string& error) {
  if (!parse_path(raw, path, error)) return false;
  if (path.steps.empty() || path.steps.back().index) {
    error = "'" + raw + "' names no operation (write PATH.OPERATION)";
    return false;
  }
  operation = path.steps.back().name;
  path.steps.pop_back();
  return true;
}

GameObject* find_object(const std::string& name) {
  if (!Engine::has_current()) return nullptr;
  auto& scenes = Engine::current().scenes();
  // The search for active objects covers both scenes before inactive ones are considered. An
  // active persistent object therefore wins over an inactive one of the same name in the live
  // scene.
  for (bool inactive : {false, true})
    for (Scene* s : {&scenes.active(), &scenes.persistent()})
      if (GameObject* o = s->find(name, inactive)) return o;
  return nullptr;
}

// Needs a current engine, which resolve checks before calling. The error is set only when null is
// returned.
Component* find_live_component(const std::string& class_name, std::string& error) {
  const reflect::TypeInfo* type = reflect::find(class_name);
  if (!type) {
    error = "'" + class_name + "' is neither a root (scene timescale time frame @NAME pref:KEY has:KEY) "
            "nor a registered class";
    return nullptr;
  }
  // The live scene's instance first: persistent objects (the ads manager) are usually the
  // only ones of their class anyway.
  auto& scenes = Engine::current().scenes();
  Component* any = nullptr;
  for (Scene* s : {&scenes.active(), &scenes.persistent()}) {
    for (Component* c : s->components()) {
      // The cast also accepts classes derived from the named one. Components whose object is about
      // to be destroyed are passed over, as a path should not lead into them.
      if (!type->cast || !type->cast(c) || c->game_object().pending_destroy()) continue;
      if (c->is_active_and_enabled()) return c;
      // Remembers the first disabled or inactive match, used only if neither scene has an enabled
      // one. A disabled component in the live scene thus loses to an enabled persistent one.
      if (!any) any = c;
    }
  }
  if (!any) error = "no " + class_name + " in the scene";
  return any;
}

namespace {

// The result has no setter and is read-only until the caller adds one. Assigning it replaces the
// whole Ref, so set must be filled in after this, not before.
Ref value_ref(Value v) {
  Ref r;
  r.kind = Ref::Kind::value;
  r.value = std::move(v);
  return r;
}

// Object properties, readable and writable.
bool object_property(GameObject& o, const std::string& name, Ref& out) {
  // The setters outlive this call, so they capture this pointer, and the small num helper, by
  // copy.
  GameObject* obj = &o;
  auto num = [](const Value& v, float& f, std::string& err) {
    if (!v.is_number()) {
      err = "expects a number, not " + v.to_display();
      return false;
    }
    f = v.as_float();
    return true;
  };
  struct Axis {
    const char* name;
    int kind;  // 0 world position, 1 local position, 2 euler
    int axis;
  };
  static constexpr Axis axes[] = {{"x", 0, 0},  {"y", 0, 1},    {"z", 0, 2},   {"lx", 1, 0},  {"ly", 1, 1},
                                  {"lz", 1, 2}, {"pitch", 2, 0}, {"yaw", 2, 1}, {"roll", 2, 2}};
  for (const Axis& a : axes) {
    if (name != a.name) continue;
    Transform& t = obj->transform();
    const Vec3 v = a.kind == 0 ? t.position() : a.kind == 1 ? t.local_position() : t.euler_angles();
    out = value_ref(Value(static_cast<double>(v[a.axis])));
    const int kind = a.kind, axis = a.axis;
    // The vector is read again at write time and one axis replaced, so moves made since the path
    // was resolved are kept on the other axes. Writing 5 to y of an object at (1, 2, 3) gives (1,
    // 5, 3).
    out.set = [obj, kind, axis, num](const Value& val, std::string& err) {
      float f = 0;
      if (!num(val, f, err)) return false;
      Transform& tr = obj->transform();
      Vec3 cur = kind == 0 ? tr.position() : kind == 1 ? tr.local_position() : tr.euler_angles();
      cur[axis] = f;
      if (kind == 0) tr.set_position(cur);
      else if (kind == 1) tr.set_local_position(cur);
      else tr.set_euler_angles(cur);
      return true;
    };
    return true;
  }
  // The two names differ only in reading: one takes the hierarchy into account, the other the
  // object's own flag. Both write the own flag, so active can still read false after true was
  // written if a parent is inactive.
  if (name == "active" || name == "activeself") {
    out = value_ref(Value(name == "active" ? obj->active_in_hierarchy() : obj->active_self()));
    out.set = [obj](const Value& v, std::string& err) {
      if (!v.is_bool() && !v.is_int()) {
        err = "expects true or false, not " + v.to_display();
        return false;
      }
      obj->set_active(v.as_bool());
      return true;
    };
    return true;
  }
  if (name == "name" || name == "tag") {
    const bool is_name = name == "name";
    out = value_ref(Value(is_name ? obj->name() : obj->tag()));
    out.set = [obj, is_name](const Value& v, std::string& err) {
      if (!v.is_string()) {
        err = "expects a text, not " + v.to_display();
        return false;
      }
      if (is_name) obj->set_name(v.as_string());
      else obj->set_tag(v.as_string());
      return true;
    };
    return true;
  }
  return false;
}

// Goes through every registered type that accepts the component, so fields registered on a base
// class are listed along with its own. The const_cast is there because cast takes a non-const
// pointer.
std::string field_list(const Component& c) {
  std::string names;
  auto add = [&names](const reflect::TypeInfo& t) {
    for (const auto& f : t.fields) names += (names.empty() ? "" : " ") + f.name;
  };
  for (const reflect::TypeInfo* t : reflect::all_types())
    if (t->cast && t->cast(const_cast<Component*>(&c))) add(*t);
  return names.empty() ? "none" : names;
}

std::string class_of(const Component& c) {
  const reflect::TypeInfo* t = reflect::type_of(c);
  return t ? t->name : std::string("component");
}

// False means the component has no such field; no error is set, as the caller may find the name
// elsewhere. A refused write is reported only when the setter runs.
bool component_field(Component& c, const std::string& name, Ref& out) {
  Value v;
  if (!reflect::get_field(c, name, v)) return false;
  out = value_ref(std::move(v));
  Component* comp = &c;
  out.set = [comp, name](const Value& val, std::string& err) {
    if (!reflect::set_field(*comp, name, val)) {
      err = "cannot write " + val.to_display() + " to " + name + " (the value does not fit, or it is read-only)";
      return false;
    }
    return true;
  };
  return true;
}

// "color:_PROP" of a renderer's material, as "r,g,b,a" with three decimals.
bool material_color(Component* c, const std::string& name, Ref& out, std::string& error) {
  // Components of other kinds return false with no error, which lets step_object try them one
  // after another. A renderer without a material does set one.
  auto* r = dynamic_cast<MeshRenderer*>(c);
  if (!r) return false;
  const Material* m = r->shared_material();
  if (!m) {
    error = "@" + c->game_object().name() + " has no material";
    return false;
  }
  // Drops the six characters of "color:", so callers must have checked the name with
  // is_color_step. A colour of 1, 0.5, 0.25, 1 reads as "1.000,0.500,0.250,1.000". No setter is
  // added, so it is read-only.
  const Color col = m->get_color(name.substr(6));
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f", col.r, col.g, col.b, col.a);
  out = value_ref(Value(std::string(buf)));
  return true;
}

// The size test demands a property name after the prefix; a bare "color:" is treated as an
// ordinary name.
bool is_color_step(const std::string& name) { return name.rfind("color:", 0) == 0 && name.size() > 6; }

// The order decides what a name means: object property, material colour, registered class, then a
// field of a component. A component field called "name" is hidden here and must be reached through
// its class, as in @NAME.CLASS.name.
bool step_object(GameObject& o, const std::string& name, Ref& out, std::string& error) {
  if (object_property(o, name, out)) return true;
  if (is_color_step(name)) {
    for (const auto& c : o.components())
      if (material_color(c.get(), name, out, error)) return true;
    // Keeps the more exact message when a renderer was found but had no material.
    if (error.empty()) error = "@" + o.name() + " has no renderer for '" + name + "'";
    return false;
  }
  // A registered class name is final: if the object lacks that component the step fails, without a
  // search for a field of the same name.
  if (reflect::find(name)) {
    Component* c = o.get_component(name);
    if (!c) {
      error = "@" + o.name() + " has no " + name;
      return false;
    }
    out = Ref{};
    out.kind = Ref::Kind::component;
    out.component = c;
    return true;
  }
  // A field or property of one of its components: @moneyText.text, @musicSlider.value.
  for (const auto& c : o.components()) {
    Value v;
    // The first component that has the field wins, in the object's component order.
    if (!c->game_object().pending_destroy() && reflect::get_field(*c, name, v)) return component_field(*c, name, out);
  }
  std::string classes;
  for (const auto& c : o.components()) classes += " " + class_of(*c);
  error = "@" + o.name() + " has no property, component or component field '" + name +
          "' (objects have: active activeself name tag x y z lx ly lz yaw pitch roll; its components:" +
          (classes.empty() ? std::string(" none") : classes) + ")";
  return false;
}

// The component's own fields come first, the reverse of step_object, so a field called x hides the
// object's x. After that come the object's properties and its other components.
bool step_component(Component& c, const std::string& name, Ref& out, std::string& error) {
  if (component_field(c, name, out)) return true;
  if (is_color_step(name)) {
    if (material_color(&c, name, out, error)) return true;
    // The component itself gave no colour, so all components of its object are tried.
    return step_object(c.game_object(), name, out, error);
  }
  if (object_property(c.game_object(), name, out)) return true;
  if (reflect::find(name)) return step_object(c.game_object(), name, out, error);
  error = class_of(c) + " on @" + c.game_object().name() + " has no field or property '" + name +
          "' (it has: " + field_list(c) + ")";
  return false;
}

// Steps into a list or vector. A part can be written only if the whole can: its setter changes a
// copy of the whole and hands that to the parent's setter, which may do the same one level up.
bool step_value(Ref& cur, const PathStep& step, Ref& out, std::string& error) {
  const Value& v = cur.value;
  auto parent_set = cur.set;
  if (step.index) {
    const ValueList* list = v.as_list();
    if (!list) {
      error = v.to_display() + " is not a list";
      return false;
    }
    // The sign is checked before the size is compared, so the later conversion to size_t cannot
    // turn -1 into a huge index.
    if (step.at < 0 || step.at >= static_cast<long long>(list->size())) {
      error = "index " + std::to_string(step.at) + " is outside the list of " + std::to_string(list->size());
      return false;
    }
    const size_t at = static_cast<size_t>(step.at);
    out = value_ref((*list)[at]);
    if (parent_set) {
      ValueList copy = *list;
      // Writing 9 to [1] of the list 1 2 3 sends 1 9 3 to the parent. The other elements are those
      // read at resolve time. The lambda is mutable because it changes its captured copy.
      out.set = [copy, at, parent_set](const Value& val, std::string& err) mutable {
        copy[at] = val;
        return parent_set(Value(copy), err);
      };
    }
    return true;
  }
  if (v.is_vec3() && (step.name == "x" || step.name == "y" || step.name == "z")) {
    // The letters x, y and z follow one another, so the difference is 0, 1 or 2.
    const int axis = step.name[0] - 'x';
    const Vec3 vec = v.as_vec3();
    out = value_ref(Value(static_cast<double>(vec[axis])));
    if (parent_set) {
      out.set = [vec, axis, parent_set](const Value& val, std::string& err) {
        if (!val.is_number()) {
          err = "expects a number";
          return false;
        }
        Vec3 copy = vec;
        copy[axis] = val.as_float();
        return parent_set(Value(copy), err);
      };
    }
    return true;
  }
  error = v.to_display() + " has no '" + step.name + "'";
  return false;
}

}  // namespace

// Writes out only on success; after a failure it still holds what the caller had in it.
bool resolve(const Path& path, Ref& out, std::string& error) {
  if (!Engine::has_current()) {
    error = "no engine";
    return false;
  }
  Engine& engine = Engine::current();
  Ref cur;
  switch (path.root) {
    case Path::Root::pref: {
      auto e = Prefs::store().get(path.root_name);
      if (!e) {
        // A missing key is a result, not an error, so that a scenario can compare it with absent.
        cur.absent = true;
      } else if (e->kind == PrefKind::int_) {
        cur.value = Value(static_cast<std::int64_t>(e->i));
      } else if (e->kind == PrefKind::float_) {
        cur.value = Value(static_cast<double>(e->f));
      } else {
        cur.value = Value(e->s);
      }
      break;
    }
    case Path::Root::has: cur.value = Value(Prefs::has_key(path.root_name)); break;
    case Path::Root::scene: cur.value = Value(engine.scenes().active_number()); break;
    case Path::Root::time: cur.value = Value(engine.time().time); break;
    case Path::Root::frame: cur.value = Value(static_cast<std::int64_t>(engine.time().frame_count)); break;
    case Path::Root::clock: {
      // The local wall clock as the game reads it, in the form `clock` takes.
      const std::tm t = wall_clock::local_now();
      char buf[80];  // room for any int the fields may hold
      // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                    t.tm_hour, t.tm_min, t.tm_sec);
      cur.value = Value(std::string(buf));
      break;
    }
    case Path::Root::timescale:
      cur.value = Value(static_cast<double>(engine.time().time_scale));
      // The only root with a setter of its own; the other plain values are read-only here.
      cur.set = [](const Value& v, std::string& err) {
        if (!v.is_number()) {
          err = "expects a number";
          return false;
        }
        Time::set_time_scale(v.as_float());
        return true;
      };
      break;
    case Path::Root::focus: {
      // The control keyboard and gamepad focus is on (null when none).
      cur.kind = Ref::Kind::object;
      cur.object = UiSystem::current() ? UiSystem::current()->focused() : nullptr;
      // A null focus is a valid result by itself, but a step would dereference it.
      if (!cur.object && !path.steps.empty()) {
        error = "nothing has the focus";
        return false;
      }
      break;
    }
    case Path::Root::object: {
      GameObject* o = find_object(path.root_name);
      if (!o) {
        error = "no object named '" + path.root_name + "'";
        return false;
      }
      cur.kind = Ref::Kind::object;
      cur.object = o;
      break;
    }
    case Path::Root::klass: {
      Component* c = find_live_component(path.root_name, error);
      if (!c) return false;
      cur.kind = Ref::Kind::component;
      cur.component = c;
      break;
    }
  }
  // parse_path never gives steps to these roots; this covers a Path filled in by other code. It
  // also keeps an absent value from reaching step_value.
  if ((path.root == Path::Root::pref || path.root == Path::Root::has) && !path.steps.empty()) {
    error = "a preference has no steps";
    return false;
  }
  for (const PathStep& step : path.steps) {
    // A reference held in a field leads on to its object or component.
    if (cur.kind == Ref::Kind::value && (cur.value.is_object() || cur.value.is_component())) {
      if (cur.value.is_component()) {
        cur.component = cur.value.as_component();
        cur.kind = Ref::Kind::component;
        if (!cur.component) {
          error = "the reference before '" + step.name + "' is null";
          return false;
        }
      } else {
        cur.object = cur.value.as_object();
        cur.kind = Ref::Kind::object;
        if (!cur.object) {
          error = "the reference before '" + step.name + "' is null";
          return false;
        }
      }
    }
    // Starts empty for every step, so a setter from the previous step cannot carry over to a place
    // that is read-only.
    Ref next;
    bool ok = false;
    if (cur.kind == Ref::Kind::object) {
      if (step.index) error = "an object cannot be indexed";
      else ok = step_object(*cur.object, step.name, next, error);
    } else if (cur.kind == Ref::Kind::component) {
      if (step.index) error = "a component cannot be indexed";
      else ok = step_component(*cur.component, step.name, next, error);
    } else {
      ok = step_value(cur, step, next, error);
    }
    if (!ok) return false;
    cur = std::move(next);
  }
  out = std::move(cur);
  return true;
}

}  // namespace nl::scenario
