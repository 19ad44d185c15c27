/*
 * Reads a variant value as whichever type the caller wants, and renders it as text. Conversions do
 * not throw on a mismatch but fall back to zero, false or null, so a caller who must tell a real 0
 * from a wrong type has to check the type first.
 */
#include "platform/core/value.h"

#include <cstdio>
#include <sstream>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace nl {

std::int64_t Value::as_int() const {
  if (auto p = std::get_if<std::int64_t>(&v)) return *p;
  // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto p = std::get_if<double>(&v)) return static_cast<std::int64_t>(*p);
  if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
  return 0;
}

double Value::as_double() const {
  if (auto p = std::get_if<double>(&v)) return *p;
  if (auto p = std::get_if<std::int64_t>(&v)) return static_cast<double>(*p);
  if (auto p = std::get_if<bool>(&v)) return *p ? 1.0 : 0.0;
  return 0.0;
}

// Numbers are true when non-zero, object and component pointers when non-null. Strings, vectors
// and lists give false whatever they contain.
bool Value::as_bool() const {
  if (auto p = std::get_if<bool>(&v)) return *p;
  if (auto p = std::get_if<std::int64_t>(&v)) return *p != 0;
  if (auto p = std::get_if<double>(&v)) return *p != 0.0;
  if (is_object()) return as_object() != nullptr;
  if (is_component()) return as_component() != nullptr;
  return false;
}

// A held string comes back bare, whereas to_display would wrap it in quotes.
std::string Value::as_string() const {
  if (auto p = std::get_if<std::string>(&v)) return *p;
  return to_display();
}

Vec3 Value::as_vec3() const {
  if (auto p = std::get_if<Vec3>(&v)) return *p;
  return Vec3(0);
}

GameObject* Value::as_object() const {
  if (auto p = std::get_if<GameObject*>(&v)) return *p;
  // A component stands for the object it sits on. p only says which type is held, so the stored
  // pointer needs its own null test.
  if (auto p = std::get_if<Component*>(&v)) return *p ? &(*p)->game_object() : nullptr;
  return nullptr;
}

Component* Value::as_component() const {
  if (auto p = std::get_if<Component*>(&v)) return *p;
  return nullptr;
}

// Points into this Value, so it is good only while the Value lives and keeps its list; null for
// other types.
const ValueList* Value::as_list() const { return std::get_if<ValueList>(&v); }

static std::string format_double(double d) {
  char buf[64];
  // Six significant digits, trailing zeros dropped: 0.5 prints as 0.5, 1234567 as 1.23457e+06.
  std::snprintf(buf, sizeof buf, "%.6g", d);
  return buf;
}

std::string Value::to_display() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return format_double(d); }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const Vec3& p) const {
      return "(" + format_double(p.x) + "," + format_double(p.y) + "," + format_double(p.z) + ")";
    }
    std::string operator()(GameObject* o) const { return o ? "@" + o->name() : "null"; }
    std::string operator()(Component* c) const { return c ? "@" + c->game_object().name() : "null"; }
    // Elements go back through to_display, so nested lists work and strings keep their quotes: [1,
    // "a", [true]]. An empty list gives [].
    std::string operator()(const ValueList& l) const {
      std::string out = "[";
      for (size_t i = 0; i < l.size(); ++i) {
        if (i) out += ", ";
        out += l[i].to_display();
      }
      return out + "]";
    }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace nl
