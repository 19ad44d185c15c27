// Far versions of props (Mesh::far). Past the fog's end a prop is fog colour on fogged
// ground, so all that can show is the part of its outline against the sky. Its far version
// keeps that outline with few triangles; props lower than a car's roof get none, for they
// barely clear the horizon even from the bumper camera. Colours do not matter out there.
#pragma once

#include <memory>
#include <utility>

#include "art/scenery/low_poly.h"
#include "platform/render/mesh.h"

namespace nl::art {

// Shared by every prop that is left out in the distance.
inline std::shared_ptr<Mesh> nothing_far() {
  static const auto none = std::make_shared<Mesh>("far: nothing");
  return none;
}

inline std::shared_ptr<Mesh> with_far(std::shared_ptr<Mesh> m, std::shared_ptr<Mesh> far) {
  if (far && far != nothing_far()) far->mark_dirty();
  m->far = std::move(far);
  return m;
}

// A far version made of a few shapes.
template <typename Build>
std::shared_ptr<Mesh> far_shape(const char* name, Build build) {
  auto m = std::make_shared<Mesh>(name);
  LowPoly lp(*m);
  build(lp);
  return m;
}

}  // namespace nl::art
