// A dynamically typed value, the currency of reflection: the scenario harness, UI bindings
// and the debug inspector read and write component fields and call operations through it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/math.h"

namespace nl {

class GameObject;
class Component;

struct Value;
using ValueList = std::vector<Value>;

struct Value {
  // Integers are held as 64-bit so that every stored kind round-trips; floats as double.
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vec3, GameObject*,
                               Component*, ValueList>;
  Storage v;

  Value() = default;
  Value(bool b) : v(b) {}
  Value(int i) : v(static_cast<std::int64_t>(i)) {}
  Value(std::int64_t i) : v(i) {}
  Value(float f) : v(static_cast<double>(f)) {}
  Value(double d) : v(d) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(Vec3 p) : v(p) {}
  Value(GameObject* o) : v(o) {}
  Value(Component* c) : v(c) {}
  Value(ValueList l) : v(std::move(l)) {}

  bool is_null() const { return std::holds_alternative<std::monostate>(v); }
  bool is_bool() const { return std::holds_alternative<bool>(v); }
  bool is_int() const { return std::holds_alternative<std::int64_t>(v); }
  bool is_float() const { return std::holds_alternative<double>(v); }
  bool is_number() const { return is_int() || is_float() || is_bool(); }
  bool is_string() const { return std::holds_alternative<std::string>(v); }
  bool is_vec3() const { return std::holds_alternative<Vec3>(v); }
  bool is_object() const { return std::holds_alternative<GameObject*>(v); }
  bool is_component() const { return std::holds_alternative<Component*>(v); }
  bool is_list() const { return std::holds_alternative<ValueList>(v); }

  // Conversions never throw: a value of another kind converts as sensibly as it can (0, "").
  std::int64_t as_int() const;
  double as_double() const;
  float as_float() const { return static_cast<float>(as_double()); }
  bool as_bool() const;
  std::string as_string() const;  // the text itself for strings
  Vec3 as_vec3() const;
  GameObject* as_object() const;  // a component yields its object
  Component* as_component() const;
  const ValueList* as_list() const;

  // Human and harness readable form: 12, 1.5, true, "text", (x,y,z), [a, b], null, object names.
  std::string to_display() const;
};

}  // namespace nl
