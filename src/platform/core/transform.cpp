/*
 * Stores local position, rotation and scale, and works out world values by walking up the parent
 * chain on each call, with no cache to go stale. World setters convert into the parent's space and
 * store the local result. The walks end only because set_parent refuses cycles.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"

namespace nl {

// Scale applies first, then rotation, then translation.
Mat4 Transform::local_matrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), local_position_);
  m *= glm::mat4_cast(local_rotation_);
  m = glm::scale(m, local_scale_);
  return m;
}

Mat4 Transform::world_matrix() const {
  return parent_ ? parent_->world_matrix() * local_matrix() : local_matrix();
}

Vec3 Transform::position() const {
  if (!parent_) return local_position_;
  return Vec3(parent_->world_matrix() * Vec4(local_position_, 1.0f));
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

// A per-axis product that ignores rotation, so it is inexact when a rotated child sits under a
// non-uniformly scaled parent.
Vec3 Transform::lossy_scale() const {
  return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::set_position(const Vec3& world) {
  if (!parent_) {
    set_local_position(world);
    return;
  }
  // With an unrotated parent at x = 10 and scale 2, world x = 16 is stored as local x = 3.
  set_local_position(Vec3(glm::inverse(parent_->world_matrix()) * Vec4(world, 1.0f)));
}

void Transform::set_rotation(const Quat& world) {
  if (!parent_) {
    set_local_rotation(world);
    return;
  }
  set_local_rotation(glm::inverse(parent_->rotation()) * world);
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->is_child_of(*this)) return;  // would make a cycle
  // Read before relinking, as both depend on the old parent. Scale is not compensated.
  const Vec3 wp = position();
  const Quat wr = rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
  }
  touch();
  owner_->hierarchy_changed();
}

bool Transform::is_child_of(const Transform& other) const {
  for (const Transform* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

// Siblings may share a name: for "a/b", if the first "a" has no "b", the next "a" is tried.
Transform* Transform::find(const std::string& path) const {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->game_object().name() == head) {
      if (slash == std::string::npos) return c;
      if (Transform* deep = c->find(path.substr(slash + 1))) return deep;
    }
  }
  return nullptr;
}

}  // namespace nl
