/*
 * Keeps the table of reflected types and reads, writes or calls their members by name.
 * Registration fills two indexes over the same TypeInfo records, one by name and one by C++ type.
 * get_field, set_field and call_op share visit_types, which offers each matching type to a
 * callback until one returns true.
 */
#include "platform/core/reflect.h"

#include <map>
#include <unordered_map>

#include "platform/core/component.h"

namespace nl::reflect {
namespace {
struct Registry {
  // Owns the records. The unique_ptr keeps each at a fixed address, which by_type relies on, and
  // std::less<> allows lookup by string_view without building a string.
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name;
  std::unordered_map<std::type_index, TypeInfo*> by_type;
};
Registry& registry() {
  static Registry r;  // built from static initialisers, so it must exist on first use
  return r;
}
}  // namespace

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

TypeInfo& register_type_info(std::string name, std::type_index type) {
  auto& r = registry();
  auto it = r.by_name.find(name);
  // A name already present keeps its record, and the caller gets that same one back.
  if (it == r.by_name.end()) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    it = r.by_name.emplace(name, std::move(info)).first;
  }
  r.by_type[type] = it->second.get();
  return *it->second;
}

const TypeInfo* find(std::string_view name) {
  auto& r = registry();
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? nullptr : it->second.get();
}

const TypeInfo* find(std::type_index type) {
  auto& r = registry();
  auto it = r.by_type.find(type);
  return it == r.by_type.end() ? nullptr : it->second;
}

// typeid on the reference gives the object's dynamic type, so the result is null if that exact
// class is not registered, even when a base is.
const TypeInfo* type_of(const Component& c) { return find(std::type_index(typeid(c))); }

std::vector<const TypeInfo*> all_types() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, info] : registry().by_name) out.push_back(info.get());
  return out;
}

// Fields and operations may be registered on a base class; search the most derived type
// first, then every registered type the component can be cast to.
template <typename Fn>
static bool visit_types(Component& c, Fn&& fn) {
  if (const TypeInfo* t = type_of(c)) {
    if (fn(*t, static_cast<void*>(t->cast(&c)))) return true;
  }
  for (auto& [name, info] : registry().by_name) {
    // The exact type had its turn above.
    if (info->type == std::type_index(typeid(c))) continue;
    // Each type needs the pointer from its own cast, because its accessors turn the void* straight
    // back into that type; a null means the component is not of this type.
    void* self = info->cast ? info->cast(&c) : nullptr;
    if (self && fn(*info, self)) return true;
  }
  return false;
}

bool get_field(Component& c, std::string_view name, Value& out) {
  return visit_types(c, [&](const TypeInfo& t, void* self) {
    const FieldInfo* f = t.field(name);
    if (!f) return false;
    out = f->get(self);
    return true;
  });
}

bool set_field(Component& c, std::string_view name, const Value& v) {
  bool found = false, ok = false;
  visit_types(c, [&](const TypeInfo& t, void* self) {
    const FieldInfo* f = t.field(name);
    if (!f) return false;
    found = true;
    ok = f->set(self, v);
    // Ends the search even if the value did not convert, so a field of the same name on a base
    // class is not tried instead.
    return true;
  });
  return found && ok;
}

bool call_op(Component& c, std::string_view name, const ValueList& args, std::string* error) {
  bool found = false, ok = false;
  visit_types(c, [&](const TypeInfo& t, void* self) {
    const OpInfo* o = t.op(name);
    if (!o) return false;
    found = true;
    if (static_cast<int>(args.size()) != o->arity) {
      if (error) *error = "operation " + std::string(name) + " takes " + std::to_string(o->arity) + " argument(s)";
      // Counts as found, so the search stops and the arity message is not replaced by the "no
      // operation" one below.
      return true;
    }
    o->call(self, args);
    ok = true;
    return true;
  });
  if (!found && error) *error = "no operation " + std::string(name);
  return ok;
}

}  // namespace nl::reflect
