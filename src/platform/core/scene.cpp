/*
 * Owns the game objects of one scene and brings their components to life and to an end. The
 * objects are held by unique_ptr, while components_ and pending_awake_ hold plain pointers into
 * them, so a component has to leave both lists before its object is freed. Newly added components
 * wait in pending_awake_ until flush_awake delivers awake and then on_enable, which it does only
 * once go_live has set live_. Flags on each component record which calls it has had, so queueing
 * one twice is harmless.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace nl {

Scene::Scene(int number, std::string name) : number_(number), name_(std::move(name)) {}

Scene::~Scene() {
  // Parent links between our own objects go with them; break them first so no destructor
  // walks a half-destroyed hierarchy.
  components_.clear();
  pending_awake_.clear();
  objects_.clear();
}

// The returned reference stays good when objects_ grows, because the vector moves the unique_ptrs
// and not the objects.
GameObject& Scene::create(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& obj = *objects_.back();
  if (parent) obj.transform().set_parent(parent);
  return obj;
}

// The parent is attached before the flush, so awake already sees the final hierarchy.
GameObject& Scene::instantiate(const std::function<GameObject&(Scene&)>& prefab, Transform* parent) {
  GameObject& root = prefab(*this);
  if (parent) root.transform().set_parent(parent);
  if (live_) flush_awake();
  return root;
}

// An active match wins over an inactive one created earlier: with an inactive "door" first and an
// active "door" third, the third is returned. The first inactive match is only remembered for when
// no active one turns up.
GameObject* Scene::find(std::string_view name, bool include_inactive) const {
  GameObject* fallback = nullptr;
  for (const auto& o : objects_) {
    if (o->pending_destroy() || o->name() != name) continue;
    if (o->active_in_hierarchy()) return o.get();
    if (include_inactive && !fallback) fallback = o.get();
  }
  return fallback;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->active_in_hierarchy() && !o->pending_destroy() && o->tag() == tag) return o.get();
  return nullptr;
}

// Appends to out without clearing it.
void Scene::find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (const auto& o : objects_)
    if (o->active_in_hierarchy() && !o->pending_destroy() && o->tag() == tag) out.push_back(o.get());
}

void Scene::register_component(Component* c) { components_.push_back(c); }

void Scene::queue_awake(Component* c) { pending_awake_.push_back(c); }

void Scene::go_live() {
  live_ = true;
  // Components queued during building now appear twice; awoken_ and enable_notified_ turn the
  // second visit into a no-op.
  pending_awake_.insert(pending_awake_.end(), components_.begin(), components_.end());
  flush_awake();
}

// Runs in two passes, so every component woken from this batch has had awake before the batch's
// first on_enable.
void Scene::flush_awake() {
  if (!live_ || pending_awake_.empty()) return;
  // Awake calls may add components or activate objects; work on a snapshot.
  std::vector<Component*> batch;
  batch.swap(pending_awake_);
  for (Component* c : batch) {
    // A component skipped as inactive is not put back; it needs another queue_awake to wake later.
    if (c->destroyed_ || c->awoken_ || !c->owner_->active_in_hierarchy()) continue;
    // Set before the call, since awake may instantiate and so re-enter flush_awake.
    c->awoken_ = true;
    c->awake();
  }
  for (Component* c : batch) {
    // Checked afresh because an awake in the first pass may have destroyed, disabled or
    // deactivated this component.
    if (c->destroyed_ || !c->awoken_ || !c->enabled_ || c->enable_notified_) continue;
    if (!c->owner_->active_in_hierarchy()) continue;
    c->enable_notified_ = true;
    c->on_enable();
  }
  if (!pending_awake_.empty()) flush_awake();
}

void Scene::unload() {
  // Indexed with the size read anew each round: a callback may add components, which would
  // invalidate iterators.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->enable_notified_) {
      c->enable_notified_ = false;
      c->on_disable();
    }
  }
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    // A component that never woke is marked destroyed without hearing on_destroy.
    if (c->awoken_) c->on_destroy();
    if (Engine::has_current()) Engine::current().forget(c);
  }
  live_ = false;
}

void Scene::adopt(std::unique_ptr<GameObject> obj) {
  // Must come before the move below, which leaves obj null. Components that woke in their former
  // scene are listed but not woken again.
  for (const auto& c : obj->components()) {
    components_.push_back(c.get());
    if (live_ && !c->awoken_) pending_awake_.push_back(c.get());
  }
  objects_.push_back(std::move(obj));
}

std::unique_ptr<GameObject> Scene::release(GameObject* obj) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == obj; });
  if (it == objects_.end()) return nullptr;
  // Keeps the object alive while the filter below asks its components for their owner. The caller
  // then owns it.
  std::unique_ptr<GameObject> owned = std::move(*it);
  objects_.erase(it);
  auto mine = [&](Component* c) { return &c->game_object() == obj; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), mine), components_.end());
  pending_awake_.erase(std::remove_if(pending_awake_.begin(), pending_awake_.end(), mine), pending_awake_.end());
  return owned;
}

void Scene::remove_destroyed() {
  // The component lists are filtered first, as the test reads components that die with their
  // objects.
  auto dead_c = [](Component* c) { return c->destroyed_; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), dead_c), components_.end());
  pending_awake_.erase(std::remove_if(pending_awake_.begin(), pending_awake_.end(), dead_c), pending_awake_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->pending_destroy(); }),
                 objects_.end());
}

}  // namespace nl
