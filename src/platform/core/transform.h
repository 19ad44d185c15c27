// Transform: position, rotation and scale relative to a parent, in the game's frame (see math.h).
// Owned by its GameObject. World values are derived on demand from the parent chain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace nl {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& game_object() const { return *owner_; }

  // Local values.
  const Vec3& local_position() const { return local_position_; }
  const Quat& local_rotation() const { return local_rotation_; }
  const Vec3& local_scale() const { return local_scale_; }
  void set_local_position(const Vec3& p) { local_position_ = p; touch(); }
  void set_local_rotation(const Quat& q) { local_rotation_ = q; touch(); }
  void set_local_scale(const Vec3& s) { local_scale_ = s; touch(); }
  Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
  void set_local_euler_angles(const Vec3& deg) { set_local_rotation(quat_from_euler(deg)); }

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  Vec3 euler_angles() const { return euler_from_quat(rotation()); }
  void set_position(const Vec3& world);
  void set_rotation(const Quat& world);
  void set_euler_angles(const Vec3& deg) { set_rotation(quat_from_euler(deg)); }
  Mat4 local_matrix() const;
  Mat4 world_matrix() const;

  // Directions of the local axes in world space.
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void translate(const Vec3& world_delta) { set_position(position() + world_delta); }
  // Rotates by Euler degrees about the local axes.
  void rotate(const Vec3& deg) { set_local_rotation(local_rotation_ * quat_from_euler(deg)); }

  // Hierarchy. keep_world keeps the world pose across the change.
  Transform* parent() const { return parent_; }
  void set_parent(Transform* parent, bool keep_world = false);
  const std::vector<Transform*>& children() const { return children_; }
  size_t child_count() const { return children_.size(); }
  Transform* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  Transform* find(const std::string& name) const;  // direct child by name, or "a/b" path
  bool is_child_of(const Transform& other) const;

  // Bumped on every change here; consumers (physics, renderer) compare versions cheaply.
  unsigned version() const { return version_; }
  // Bumped on every change of any transform: lets a consumer skip checking its transforms
  // one by one when nothing moved at all (physics queries between steps).
  static std::uint64_t change_count() { return change_count_; }

 private:
  void touch() {
    ++version_;
    ++change_count_;
  }

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_position_{0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1};
  unsigned version_ = 0;
  inline static std::uint64_t change_count_ = 0;
};

}  // namespace nl
