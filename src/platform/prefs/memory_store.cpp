/*
 * Keeps entries in a map ordered by key, whose comparator accepts a string_view without building a
 * string. get returns a copy, while find returns a pointer into the map that holds until the entry
 * is removed or the store cleared. set overwrites an existing entry in place, so a pointer found
 * earlier then shows the new value.
 */
#include "platform/prefs/memory_store.h"

namespace nl {

MemoryPrefsStore::MemoryPrefsStore(const std::vector<PrefEntry>& entries) {
  // If a key occurs twice, the later entry wins.
  for (const auto& e : entries) entries_[e.key] = e;
}

bool MemoryPrefsStore::has_key(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::optional<PrefEntry> MemoryPrefsStore::get(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

const PrefEntry* MemoryPrefsStore::find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

void MemoryPrefsStore::set(const PrefEntry& entry) {
  auto it = entries_.find(std::string_view(entry.key));
  if (it == entries_.end()) {
    entries_.emplace(entry.key, entry);
  } else {
    it->second = entry;
  }
}

void MemoryPrefsStore::remove(std::string_view key) {
  auto it = entries_.find(key);
  if (it != entries_.end()) entries_.erase(it);
}

void MemoryPrefsStore::clear() { entries_.clear(); }

std::vector<PrefEntry> MemoryPrefsStore::all() const {
  std::vector<PrefEntry> out;
  out.reserve(entries_.size());
  for (const auto& [k, e] : entries_) out.push_back(e);
  return out;
}

}  // namespace nl
