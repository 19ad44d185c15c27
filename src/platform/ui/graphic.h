// Graphic: a component that draws into the UI draw list inside its RectTransform.
// Every widget that shows something (Image, RawImage, Text, Toggle's switch) is one.
// raycast_target: the element catches touches (and so covers what lies under it).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

class RectTransform;
class UiMesh;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycast_target = true;

  // Multiplies color while a Button presses/disables this graphic (set by the Button).
  Color tint{1, 1, 1, 1};

  RectTransform* rect_transform() const;

  // Called by the UI's draw pass. alpha is the product of the CanvasGroups above.
  virtual void populate(UiMesh& mesh, const RectTransform& rt, float alpha) = 0;

 protected:
  Color final_color(float alpha) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
  }
};

}  // namespace nl
