// Resources by name: materials, meshes, model templates (prefabs), sound clips, sky materials.
// Content code registers a factory under a name; the first load builds the thing and keeps
// it, so a headless test pays only for what it uses and the same build makes the same art.
//
//   Resources::add_factory<AudioClip>("aracmotorsesleri/motorseslerihazir1", [] { return make_engine(1); });
//   std::shared_ptr<AudioClip> clip = Resources::load<AudioClip>("aracmotorsesleri/motorseslerihazir1");
//
// A name that was never registered loads as nullptr (and logs once).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace nl {

class Resources {
 public:
  template <typename T>
  static void add(std::string name, std::shared_ptr<T> value) {
    auto& e = table()[{std::type_index(typeid(T)), std::move(name)}];
    e.value = std::move(value);
  }
  template <typename T>
  static void add_factory(std::string name, std::function<std::shared_ptr<T>()> factory) {
    auto& e = table()[{std::type_index(typeid(T)), std::move(name)}];
    e.factory = [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); };
    e.value.reset();
  }
  template <typename T>
  static std::shared_ptr<T> load(std::string_view name) {
    return std::static_pointer_cast<T>(load_erased(std::type_index(typeid(T)), name));
  }
  template <typename T>
  static bool exists(std::string_view name) {
    return table().count({std::type_index(typeid(T)), std::string(name)}) != 0;
  }
  // Drops every built value (factories stay): for tests, and when the GL context goes.
  static void unload_all();

 private:
  struct Entry {
    std::function<std::shared_ptr<void>()> factory;
    std::shared_ptr<void> value;
  };
  using Key = std::pair<std::type_index, std::string>;
  static std::map<Key, Entry>& table();
  static std::shared_ptr<void> load_erased(std::type_index type, std::string_view name);
};

}  // namespace nl
