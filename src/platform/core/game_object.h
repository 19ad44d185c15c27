// GameObject: a named, tagged node of the scene graph with a Transform and components.
// Owned by its Scene. Objects are made by scene builders and instantiate(); during play
// they are switched on and off rather than made and destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace nl {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool compare_tag(std::string_view t) const { return tag_ == t; }

  // Marked static: the renderer may merge its meshes with others under one root.
  bool is_static() const { return static_; }
  void set_static(bool s) { static_ = s; }
  int layer = 0;

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Takes effect at once: on_enable/on_disable run before this returns (awake for objects
  // never active before is queued to the next set-up point, see Scene::flush_awake).
  void set_active(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  // Components. The new component's awake is queued (see set_active).
  template <typename T, typename... Args>
  T& add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  template <typename T>
  T* get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <typename T>
  T* get_in_children(bool include_inactive = false) const {
    if (include_inactive || active_in_hierarchy_)
      if (T* t = get<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->game_object().get_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <typename T>
  void get_all_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* c : transform_.children()) c->game_object().get_all_in_children(out, include_inactive);
  }
  // A component by its registered class name (reflection), or nullptr.
  Component* get_component(std::string_view class_name) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Lookups over the live scene and the objects kept across loads. Only active objects
  // are found, as in the usual engines.
  static GameObject* find(std::string_view name);
  static GameObject* find_with_tag(std::string_view tag);
  static std::vector<GameObject*> find_all_with_tag(std::string_view tag);
  // Destroys the object and its children at the end of the frame.
  static void destroy(GameObject& obj);
  // Keeps this object's root across scene loads.
  static void dont_destroy_on_load(GameObject& obj);

  // Internal: called by Transform when the parent changes, by Scene when it goes live.
  void hierarchy_changed();
  void refresh_activity();
  bool pending_destroy() const { return pending_destroy_; }

 private:
  friend class Scene;
  friend class Engine;
  void attach(std::unique_ptr<Component> c);
  void set_scene_recursive(Scene& s);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool static_ = false;
  bool pending_destroy_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace nl
