/*
 * Holds one active scene and one persistent scene, and swaps the active one for a freshly built
 * one. A load builds the new scene at once but parks it in pending_, not live, until process finds
 * activation allowed; load_scene_now skips the parking. Both routes end in activate, which
 * finishes the old scene before the new one goes live.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace nl {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>(-1, "empty")), persistent_(std::make_unique<Scene>(-2, "persistent")) {
  active_->go_live();
  persistent_->go_live();
}

SceneManager::~SceneManager() { unload_all(); }

void SceneManager::register_builder(int number, SceneBuilder builder) { builders_[number] = std::move(builder); }

bool SceneManager::has_builder(int number) const { return builders_.count(number) != 0; }

void SceneManager::clear_builders() { builders_.clear(); }

int SceneManager::active_number() const { return active_->number(); }

std::unique_ptr<Scene> SceneManager::build(int number) {
  auto it = builders_.find(number);
  if (it == builders_.end()) {
    log::error("scene {} has no builder; staying in scene {}", number, active_number());
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(number, "scene" + std::to_string(number));
  it->second(*scene);
  return scene;
}

// The operation comes back already at 0.9, or marked failed. A later successful request replaces
// the parked scene, and the replaced operation never reaches is_done; a failed request leaves the
// parked one alone.
std::shared_ptr<AsyncOperation> SceneManager::load_scene_async(int number) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene = number;
  auto scene = build(number);
  if (!scene) {
    op->failed = true;
    return op;
  }
  // Building is the whole of the work; what is left is the swap, which waits for activation.
  op->progress = 0.9f;
  pending_ = std::make_unique<Pending>();
  pending_->op = op;
  pending_->scene = std::move(scene);
  return op;
}

void SceneManager::load_scene(int number) { load_scene_async(number); }

bool SceneManager::load_scene_now(int number) {
  auto scene = build(number);
  if (!scene) return false;
  // Dropped only after the build succeeded, so a missing builder leaves a waiting load intact.
  pending_.reset();
  activate(std::move(scene));
  return true;
}

bool SceneManager::process() {
  if (!pending_ || !pending_->op->allow_scene_activation) return false;
  // Moved out first, so that a load requested by the new scene's awake lands in an empty pending_
  // and survives for a later call.
  auto p = std::move(pending_);
  activate(std::move(p->scene));
  p->op->progress = 1.0f;
  p->op->is_done = true;
  return true;
}

// Subsystems hear scene_unloading while the old objects still exist. active_ is replaced before
// go_live, so awake code asking for the active scene gets the new one.
void SceneManager::activate(std::unique_ptr<Scene> next) {
  Engine* engine = Engine::has_current() ? &Engine::current() : nullptr;
  if (engine)
    for (const auto& s : engine->subsystems()) s->scene_unloading(*active_);
  active_->unload();
  active_.reset();
  active_ = std::move(next);
  log::debug("scene {} is live", active_->number());
  active_->go_live();
  if (engine)
    for (const auto& s : engine->subsystems()) s->scene_live(*active_);
}

void SceneManager::unload_all() {
  pending_.reset();
  // The null checks let the destructor run after an explicit unload_all.
  if (active_) active_->unload();
  if (persistent_) persistent_->unload();
  active_.reset();
  persistent_.reset();
}

}  // namespace nl
