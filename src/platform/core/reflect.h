// Reflection: component classes register their fields and operations under the game's own
// names, in their .cpp:
//
//   NL_REFLECT(velocitytest) {
//     field("speed", &velocitytest::speed);
//     op("pausebutton", &velocitytest::pausebutton);
//   }
//
// Engine classes inside a namespace use NL_REFLECT_NAMED(nl::Rigidbody, Rigidbody).
// Fields may be numbers, bool, std::string, Vec3, GameObject*, pointers to components,
// std::vector or std::array of those. Operations take nothing or one int, bool, float or
// text, and return nothing. Lookups are by name and meant for tools, bindings and tests,
// not for per-frame game code.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/value.h"

namespace nl {
class Component;
class GameObject;
}  // namespace nl

namespace nl::reflect {

struct FieldInfo {
  std::string name;
  std::function<Value(const void*)> get;
  std::function<bool(void*, const Value&)> set;  // false when the value cannot be converted
};

struct OpInfo {
  std::string name;
  int arity = 0;
  std::function<void(void*, const ValueList&)> call;  // args already checked for arity
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::function<void*(Component*)> cast;  // Component* -> this type, or nullptr

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

// Registry. Registration happens from static initialisers; lookups afterwards.
const TypeInfo* find(std::string_view name);
const TypeInfo* find(std::type_index type);
const TypeInfo* type_of(const Component& c);  // the most derived registered type
std::vector<const TypeInfo*> all_types();
TypeInfo& register_type_info(std::string name, std::type_index type);

// Field conversion traits --------------------------------------------------------------
template <typename T, typename = void>
struct Traits;

template <typename T>
struct Traits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Value to(const T& v) { return Value(static_cast<std::int64_t>(v)); }
  static bool from(const Value& v, T& out) {
    if (!v.is_number()) return false;
    out = static_cast<T>(v.is_float() ? static_cast<std::int64_t>(v.as_double()) : v.as_int());
    return true;
  }
};
template <>
struct Traits<bool> {
  static Value to(const bool& v) { return Value(v); }
  static bool from(const Value& v, bool& out) {
    if (!v.is_number()) return false;
    out = v.as_bool();
    return true;
  }
};
template <typename T>
struct Traits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Value to(const T& v) { return Value(static_cast<double>(v)); }
  static bool from(const Value& v, T& out) {
    if (!v.is_number()) return false;
    out = static_cast<T>(v.as_double());
    return true;
  }
};
template <>
struct Traits<std::string> {
  static Value to(const std::string& v) { return Value(v); }
  static bool from(const Value& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.as_string();
    return true;
  }
};
template <>
struct Traits<Vec3> {
  static Value to(const Vec3& v) { return Value(v); }
  static bool from(const Value& v, Vec3& out) {
    if (!v.is_vec3()) return false;
    out = v.as_vec3();
    return true;
  }
};
template <>
struct Traits<GameObject*> {
  static Value to(GameObject* const& v) { return Value(v); }
  static bool from(const Value& v, GameObject*& out) {
    if (!v.is_null() && !v.is_object() && !v.is_component()) return false;
    out = v.as_object();
    return true;
  }
};
template <typename T>
struct Traits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static Value to(T* const& v) { return Value(static_cast<Component*>(v)); }
  static bool from(const Value& v, T*& out) {
    if (v.is_null()) {
      out = nullptr;
      return true;
    }
    Component* c = v.as_component();
    T* t = dynamic_cast<T*>(c);
    if (!t) return false;
    out = t;
    return true;
  }
};
template <typename T>
struct Traits<std::vector<T>> {
  static Value to(const std::vector<T>& v) {
    ValueList l;
    l.reserve(v.size());
    for (const auto& e : v) l.push_back(Traits<T>::to(e));
    return Value(std::move(l));
  }
  static bool from(const Value& v, std::vector<T>& out) {
    const ValueList* l = v.as_list();
    if (!l) return false;
    std::vector<T> tmp(l->size());
    for (size_t i = 0; i < l->size(); ++i)
      if (!Traits<T>::from((*l)[i], tmp[i])) return false;
    out = std::move(tmp);
    return true;
  }
};
template <typename T, size_t N>
struct Traits<std::array<T, N>> {
  static Value to(const std::array<T, N>& v) {
    ValueList l;
    for (const auto& e : v) l.push_back(Traits<T>::to(e));
    return Value(std::move(l));
  }
  static bool from(const Value& v, std::array<T, N>& out) {
    const ValueList* l = v.as_list();
    if (!l || l->size() != N) return false;
    for (size_t i = 0; i < N; ++i)
      if (!Traits<T>::from((*l)[i], out[i])) return false;
    return true;
  }
};

template <typename A>
bool arg_from(const Value& v, A& out) {
  using D = std::decay_t<A>;
  D tmp{};
  if (!Traits<D>::from(v, tmp)) return false;
  out = tmp;
  return true;
}

// Builder used by NL_REFLECT bodies.
template <typename C>
class Builder {
 public:
  virtual ~Builder() = default;
  void bind(TypeInfo* info) { info_ = info; }

 protected:
  // The member may belong to a base class of C.
  template <typename F, typename B>
  void field(std::string name, F B::*member) {
    static_assert(std::is_base_of_v<B, C> || std::is_same_v<B, C>);
    FieldInfo f;
    f.name = std::move(name);
    f.get = [member](const void* self) { return Traits<F>::to(static_cast<const C*>(self)->*member); };
    f.set = [member](void* self, const Value& v) { return Traits<F>::from(v, static_cast<C*>(self)->*member); };
    info_->fields.push_back(std::move(f));
  }
  // A read-only computed field.
  template <typename Getter>
  void computed(std::string name, Getter getter) {
    FieldInfo f;
    f.name = std::move(name);
    f.get = [getter](const void* self) {
      using R = std::decay_t<decltype(getter(*static_cast<const C*>(self)))>;
      return Traits<R>::to(getter(*static_cast<const C*>(self)));
    };
    f.set = [](void*, const Value&) { return false; };
    info_->fields.push_back(std::move(f));
  }
  // A property with a getter and an optional setter (engine components expose their state
  // this way: a body's "vx", an audio source's "playing").
  template <typename Getter, typename Setter>
  void property(std::string name, Getter getter, Setter setter) {
    using R = std::decay_t<decltype(getter(std::declval<const C&>()))>;
    FieldInfo f;
    f.name = std::move(name);
    f.get = [getter](const void* self) { return Traits<R>::to(getter(*static_cast<const C*>(self))); };
    f.set = [setter](void* self, const Value& v) {
      R tmp{};
      if (!Traits<R>::from(v, tmp)) return false;
      setter(*static_cast<C*>(self), tmp);
      return true;
    };
    info_->fields.push_back(std::move(f));
  }
  void op(std::string name, void (C::*fn)()) {
    OpInfo o;
    o.name = std::move(name);
    o.arity = 0;
    o.call = [fn](void* self, const ValueList&) { (static_cast<C*>(self)->*fn)(); };
    info_->ops.push_back(std::move(o));
  }
  template <typename B>
  void op(std::string name, void (B::*fn)()) requires(!std::is_same_v<B, C> && std::is_base_of_v<B, C>) {
    OpInfo o;
    o.name = std::move(name);
    o.arity = 0;
    o.call = [fn](void* self, const ValueList&) { (static_cast<C*>(self)->*fn)(); };
    info_->ops.push_back(std::move(o));
  }
  template <typename A, typename B>
  void op(std::string name, void (B::*fn)(A)) {
    static_assert(std::is_base_of_v<B, C> || std::is_same_v<B, C>);
    OpInfo o;
    o.name = std::move(name);
    o.arity = 1;
    o.call = [fn](void* self, const ValueList& args) {
      std::decay_t<A> a{};
      arg_from(args.at(0), a);
      (static_cast<C*>(self)->*fn)(a);
    };
    info_->ops.push_back(std::move(o));
  }

 private:
  TypeInfo* info_ = nullptr;
};

template <typename C, typename B>
bool register_type(const char* name) {
  TypeInfo& info = register_type_info(name, std::type_index(typeid(C)));
  info.cast = [](Component* c) -> void* { return dynamic_cast<C*>(c); };
  B builder;
  builder.bind(&info);
  builder.define();
  return true;
}

// Convenience for tools: read/write a field or call an operation on a component by name.
// Return false (and leave things as they were) when the name is unknown or a value does not fit.
bool get_field(Component& c, std::string_view field, Value& out);
bool set_field(Component& c, std::string_view field, const Value& v);
bool call_op(Component& c, std::string_view op, const ValueList& args, std::string* error = nullptr);

}  // namespace nl::reflect

#define NL_REFLECT_NAMED(Type, Ident)                                                       \
  namespace {                                                                               \
  struct nl_reflect_##Ident : ::nl::reflect::Builder<Type> {                                \
    void define();                                                                          \
  };                                                                                        \
  [[maybe_unused]] const bool nl_reflect_registered_##Ident =                               \
      ::nl::reflect::register_type<Type, nl_reflect_##Ident>(#Ident);                       \
  }                                                                                         \
  void nl_reflect_##Ident::define()

#define NL_REFLECT(Type) NL_REFLECT_NAMED(Type, Type)
