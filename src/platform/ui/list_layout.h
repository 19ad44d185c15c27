// ListLayout: stacks the element's active children in a column (or a row), in child order,
// and can grow the element to fit them: the content of a scroll view (the city list), a
// column of settings rows. Children keep their own size along the stacking direction and
// are centred across it (or stretched with stretch_across). Applied by the layout pass
// before the element itself is placed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

class RectTransform;

class ListLayout : public Component {
 public:
  bool vertical = true;     // top to bottom; false: left to right
  float spacing = 0;        // canvas units between children
  float padding_start = 0;  // before the first child (top or left)
  float padding_end = 0;    // after the last child
  bool stretch_across = false;
  float padding_across = 0;  // inset on both sides across the list when stretched
  bool fit_content = true;   // the element's length along the list becomes its children's

  // Arranges the children now (the layout pass calls this every frame).
  void arrange(RectTransform& self);
  // Length of the children along the list, with padding and spacing, canvas units.
  float content_length() const { return content_length_; }

 private:
  float content_length_ = 0;
};

}  // namespace nl
