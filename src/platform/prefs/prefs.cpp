#include "platform/prefs/prefs.h"

#include "platform/prefs/memory_store.h"

namespace nl {

namespace {
std::unique_ptr<PrefsStore>& current_store() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}

PrefEntry make_entry(std::string_view key, PrefKind kind) {
  PrefEntry e;
  e.key = std::string(key);
  e.kind = kind;
  return e;
}
}  // namespace

PrefsStore& Prefs::store() {
  auto& s = current_store();
  if (!s) s = std::make_unique<MemoryPrefsStore>();
  return *s;
}

void Prefs::set_store(std::unique_ptr<PrefsStore> store) {
  current_store() = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
}

bool Prefs::has_key(std::string_view key) { return store().has_key(key); }

std::int32_t Prefs::get_int(std::string_view key) {
  const PrefEntry* e = store().find(key);
  return e && e->kind == PrefKind::int_ ? e->i : 0;
}

float Prefs::get_float(std::string_view key) {
  const PrefEntry* e = store().find(key);
  return e && e->kind == PrefKind::float_ ? e->f : 0.0f;
}

std::string Prefs::get_string(std::string_view key) {
  const PrefEntry* e = store().find(key);
  return e && e->kind == PrefKind::string_ ? e->s : std::string();
}

void Prefs::set_int(std::string_view key, std::int32_t v) {
  auto e = make_entry(key, PrefKind::int_);
  e.i = v;
  store().set(e);
}

void Prefs::set_float(std::string_view key, float v) {
  auto e = make_entry(key, PrefKind::float_);
  e.f = v;
  store().set(e);
}

void Prefs::set_string(std::string_view key, std::string_view v) {
  auto e = make_entry(key, PrefKind::string_);
  e.s = std::string(v);
  store().set(e);
}

void Prefs::delete_key(std::string_view key) { store().remove(key); }

void Prefs::clear() { store().clear(); }

}  // namespace nl
