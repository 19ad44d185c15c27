// Scenes by number. A builder registered for a number fills a fresh Scene; loads replace
// the live scene as a whole, while objects kept with dont_destroy_on_load survive.
//
// Asynchronous loads: load_scene_async() returns at once with progress 0. In the scene-swap
// phase of the next frame the new scene is built and progress reads 0.9; while
// allow_scene_activation is false it stays there. Once released, the swap happens in the
// following scene-swap phase, and is_done turns true.
#pragma once

#include <functional>
#include <map>
#include <memory>

namespace nl {

class Scene;
class GameObject;

struct AsyncOperation {
  int scene = -1;
  float progress = 0;
  bool is_done = false;
  bool allow_scene_activation = true;
  bool failed = false;  // no builder for that number: never completes, nothing changes
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  void register_builder(int number, SceneBuilder builder);
  bool has_builder(int number) const;
  void clear_builders();

  // Loads with activation allowed: the swap happens at the next scene-swap phase.
  void load_scene(int number);
  std::shared_ptr<AsyncOperation> load_scene_async(int number);
  // Builds and activates at once (application start, tests). False when no builder exists.
  bool load_scene_now(int number);

  Scene& active() { return *active_; }
  Scene& persistent() { return *persistent_; }
  int active_number() const;

  // Engine: called in the scene-swap phase. Returns true when a new scene went live.
  bool process();
  // Engine teardown.
  void unload_all();

 private:
  std::unique_ptr<Scene> build(int number);
  void activate(std::unique_ptr<Scene> next);

  std::map<int, SceneBuilder> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  struct Pending {
    std::shared_ptr<AsyncOperation> op;
    std::unique_ptr<Scene> scene;  // built, not yet live
  };
  std::unique_ptr<Pending> pending_;
};

}  // namespace nl
