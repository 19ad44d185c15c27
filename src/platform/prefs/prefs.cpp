/*
 * Gives typed access to preferences through one store shared by the whole process. Setters wrap
 * the value in an entry that carries its kind and pass it to the store; getters look the entry up
 * and return it only if the kind matches, otherwise zero or an empty string, with a warning if the
 * key was there. A memory store steps in when none has been set, so the calls work at any time.
 */
#include "platform/prefs/prefs.h"

#include <cstdio>
#include <functional>
#include <set>

#include "platform/core/log.h"
#include "platform/core/printable.h"
#include "platform/prefs/memory_store.h"

namespace nl {

namespace {

const char* kind_wanted(PrefKind k) {
  switch (k) {
    case PrefKind::int_: return "a whole number";
    case PrefKind::float_: return "a number";
    case PrefKind::string_: return "a text";
  }
  return "a value";
}

// A key stored with another kind reads as absent, and the next save of it replaces what it
// held: say once per key which one it was and what it held, so that the player (or whoever
// reads the log) can tell a damaged profile from an empty one.
void note_wrong_kind(std::string_view key, const PrefEntry& e, PrefKind wanted) {
  // Lives as long as the process, so a key is reported once even if it is later read as another
  // kind or the store is replaced.
  static std::set<std::string, std::less<>> said;
  if (said.find(key) != said.end()) return;
  said.emplace(key);
  log::warn("profile key '{}' holds {} where {} is read: it reads as absent, and the next save of it replaces it",
            printable_pref_text(key), describe_pref(e), kind_wanted(wanted));
}
// Created on first use, so it is ready even for callers that run during static initialisation.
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

std::string printable_pref_text(std::string_view text, size_t max) {
  return escaped_for_message(text, max, "\"\\");  // quotes too: the text is shown in quotes
}

std::string describe_pref(const PrefEntry& e) {
  switch (e.kind) {
    case PrefKind::int_: return "the whole number " + std::to_string(e.i);
    case PrefKind::float_: {
      char buf[32];
      // Nine significant digits are enough to tell any two floats apart.
      std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(e.f));
      return std::string("the number ") + buf;
    }
    case PrefKind::string_: return "the text \"" + printable_pref_text(e.s) + "\"";
  }
  // Reached only if the kind holds a value outside the enum.
  return "a value";
}

PrefsStore& Prefs::store() {
  auto& s = current_store();
  if (!s) s = std::make_unique<MemoryPrefsStore>();
  return *s;
}

void Prefs::set_store(std::unique_ptr<PrefsStore> store) {
  // Null brings in a fresh, empty memory store. The old store is destroyed here, so references
  // from store() and pointers from find must not be kept across this call.
  current_store() = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
}

bool Prefs::has_key(std::string_view key) { return store().has_key(key); }

std::int32_t Prefs::get_int(std::string_view key) {
  // The pointer is used at once and not kept, which saves copying the entry.
  const PrefEntry* e = store().find(key);
  if (e && e->kind == PrefKind::int_) return e->i;
  if (e) note_wrong_kind(key, *e, PrefKind::int_);
  return 0;
}

float Prefs::get_float(std::string_view key) {
  const PrefEntry* e = store().find(key);
  if (e && e->kind == PrefKind::float_) return e->f;
  if (e) note_wrong_kind(key, *e, PrefKind::float_);
  return 0.0f;
}

std::string Prefs::get_string(std::string_view key) {
  const PrefEntry* e = store().find(key);
  if (e && e->kind == PrefKind::string_) return e->s;
  if (e) note_wrong_kind(key, *e, PrefKind::string_);
  return std::string();
}

void Prefs::set_int(std::string_view key, std::int32_t v) {
  // The kind is stored along with the value, so saving can change the kind of an existing key.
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
