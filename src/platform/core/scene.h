// Scene: owns its objects, in creation order. A scene is built by its builder before it
// goes live; when it goes live its active objects get awake (in creation order), then
// on_enable. The engine keeps one live scene plus one scene of persistent objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nl {

class GameObject;
class Component;
class Transform;

class Scene {
 public:
  explicit Scene(int number = -1, std::string name = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }

  GameObject& create(std::string name, Transform* parent = nullptr);
  // Runs a prefab (a function that builds an object tree in this scene) and, when the scene
  // is live, brings the new objects to life at once. Returns the prefab's root.
  GameObject& instantiate(const std::function<GameObject&(Scene&)>& prefab, Transform* parent = nullptr);

  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Components in the order they were added; the engine dispatches the frame steps over it.
  const std::vector<Component*>& components() const { return components_; }

  GameObject* find(std::string_view name, bool include_inactive = false) const;
  GameObject* find_with_tag(std::string_view tag) const;
  void find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;

  bool live() const { return live_; }
  // Goes live: awake and on_enable for everything active.
  void go_live();
  // Delivers queued awake/on_enable calls (components added or objects first activated).
  void flush_awake();
  // Tears everything down: on_disable, then on_destroy for every component, in creation order.
  void unload();

  // Internal plumbing for GameObject.
  void register_component(Component* c);
  void queue_awake(Component* c);
  void adopt(std::unique_ptr<GameObject> obj);
  std::unique_ptr<GameObject> release(GameObject* obj);
  void remove_destroyed();

 private:
  int number_;
  std::string name_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> pending_awake_;
};

}  // namespace nl
