/*
 * Links components to objects, works out which objects are active, and finds or moves objects
 * across scenes. Activity flows down the tree: set_active and hierarchy_changed both lead to
 * refresh_activity, which combines an object's own switch with its parent's state, notifies the
 * components on a change and then visits the children. The static functions go through
 * Engine::current(), so they need a live engine.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace nl {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Children die with their scene; only unhook from a parent that may outlive us.
  components_.clear();
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  // raw stays usable after the move, because only ownership passes to the vector and the component
  // keeps its address.
  components_.push_back(std::move(c));
  scene_->register_component(raw);
  if (scene_->live()) scene_->queue_awake(raw);
}

Component* GameObject::get_component(std::string_view class_name) const {
  const reflect::TypeInfo* t = reflect::find(class_name);
  if (!t) return nullptr;
  for (const auto& c : components_)
    if (!c->destroyed_ && t->cast && t->cast(c.get())) return c.get();
  return nullptr;
}

void GameObject::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  refresh_activity();
}

void GameObject::hierarchy_changed() { refresh_activity(); }

void GameObject::refresh_activity() {
  const Transform* p = transform_.parent();
  // Reads the parent's stored flag, so a parent must be updated before its children. With
  // active_self_ true under an inactive parent, the result is false.
  const bool now = active_self_ && (!p || p->game_object().active_in_hierarchy_);
  if (now != active_in_hierarchy_) {
    active_in_hierarchy_ = now;
    // The flag above changes even in a scene that is not live; only the callbacks are held back.
    if (scene_->live() && !pending_destroy_) {
      if (now) {
        // Walks by index because a callback may add components and make the vector reallocate.
        for (size_t i = 0; i < components_.size(); ++i) {
          Component* c = components_[i].get();
          if (c->destroyed_) continue;
          if (!c->awoken_) {
            // Set before the call, so a nested refresh from inside awake cannot run it a second
            // time.
            c->awoken_ = true;
            c->awake();
          }
          if (c->enabled_ && !c->enable_notified_) {
            c->enable_notified_ = true;
            c->on_enable();
          }
        }
      } else {
        for (size_t i = 0; i < components_.size(); ++i) {
          Component* c = components_[i].get();
          // Only a component that was told of its enabling is told of the disabling, which keeps
          // the two calls paired.
          if (c->enable_notified_) {
            c->enable_notified_ = false;
            c->on_disable();
          }
          // Deactivating an object ends its sequences, as in the usual engines.
          if (Engine::has_current()) Engine::current().stop_sequences(c);
        }
      }
    }
  }
  // Children depend on us; copy the list since callbacks may reparent.
  for (size_t i = 0; i < transform_.children().size(); ++i) transform_.children()[i]->game_object().refresh_activity();
}

void GameObject::set_scene_recursive(Scene& s) {
  scene_ = &s;
  for (Transform* c : transform_.children()) c->game_object().set_scene_recursive(s);
}

GameObject* GameObject::find(std::string_view name) {
  auto& sm = Engine::current().scenes();
  if (GameObject* o = sm.persistent().find(name)) return o;
  return sm.active().find(name);
}

GameObject* GameObject::find_with_tag(std::string_view tag) {
  auto& sm = Engine::current().scenes();
  if (GameObject* o = sm.persistent().find_with_tag(tag)) return o;
  return sm.active().find_with_tag(tag);
}

std::vector<GameObject*> GameObject::find_all_with_tag(std::string_view tag) {
  std::vector<GameObject*> out;
  auto& sm = Engine::current().scenes();
  sm.persistent().find_all_with_tag(tag, out);
  sm.active().find_all_with_tag(tag, out);
  return out;
}

void GameObject::destroy(GameObject& obj) { Engine::current().queue_destroy(&obj); }

void GameObject::dont_destroy_on_load(GameObject& obj) {
  GameObject* root = &obj;
  while (root->transform().parent()) root = &root->transform().parent()->game_object();
  Scene& target = Engine::current().scenes().persistent();
  if (&root->scene() == &target) return;
  Scene& from = root->scene();
  // Move the whole subtree, parents before children.
  std::vector<GameObject*> subtree{root};
  // The list grows while it is walked, so each object's children land behind it; an index survives
  // the reallocation that an iterator would not.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->game_object());
  for (GameObject* o : subtree) target.adopt(from.release(o));
  root->set_scene_recursive(target);
}

}  // namespace nl
