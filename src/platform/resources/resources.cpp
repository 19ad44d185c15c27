/*
 * Keeps one table, keyed by type and name, whose values are built by their factories on the first
 * load and shared by later loads.
 */
#include "platform/resources/resources.h"

#include <set>

#include "platform/core/log.h"

namespace nl {

std::map<Resources::Key, Resources::Entry>& Resources::table() {
  static std::map<Key, Entry> t;  // filled by static registrations: exists on first use
  return t;
}

std::shared_ptr<void> Resources::load_erased(std::type_index type, std::string_view name) {
  auto& t = table();
  auto it = t.find({type, std::string(name)});
  if (it == t.end()) {
    static std::set<std::string> reported;
    if (reported.insert(std::string(name)).second) log::warn("resource \"{}\" is not registered", name);
    return nullptr;
  }
  if (!it->second.value && it->second.factory) it->second.value = it->second.factory();
  return it->second.value;
}

void Resources::unload_all() {
  // An entry added without a factory keeps its value, since nothing here could build it again.
  for (auto& [key, entry] : table())
    if (entry.factory) entry.value.reset();
}

}  // namespace nl
