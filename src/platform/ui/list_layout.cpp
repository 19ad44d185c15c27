/*
 * Places children by rewriting their anchors, pivot and position along the list while a running
 * offset moves past each one. The final offset becomes content_length() and, with fit_content, can
 * become the element's own length.
 */
#include "platform/ui/list_layout.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/rect_transform.h"

namespace nl {

void ListLayout::arrange(RectTransform& self) {
  float at = padding_start;
  bool first = true;
  for (Transform* t : self.game_object().transform().children()) {
    GameObject& child = t->game_object();
    if (!child.active_self()) continue;
    RectTransform* rt = child.get<RectTransform>();
    if (!rt) continue;
    // Added before each placed child except the first, so skipped children leave no gap: start 10,
    // heights 40 and 30 and spacing 5 give positions -10 and -55.
    if (!first) at += spacing;
    first = false;
    if (vertical) {
      const float h = rt->size_delta.y;
      rt->anchor_min.y = rt->anchor_max.y = 1;
      rt->pivot.y = 1;
      rt->anchored_position.y = -at;
      if (stretch_across) {
        rt->anchor_min.x = 0;
        rt->anchor_max.x = 1;
        rt->size_delta.x = -2 * padding_across;
        // Keeps the inset equal on both sides for any pivot: padding 8 gives an offset of 8 at
        // pivot 0, 0 at 0.5 and -8 at 1.
        rt->anchored_position.x = padding_across * (1 - 2 * rt->pivot.x);
      }
      at += h;
    } else {
      const float w = rt->size_delta.x;
      rt->anchor_min.x = rt->anchor_max.x = 0;
      rt->pivot.x = 0;
      rt->anchored_position.x = at;
      if (stretch_across) {
        rt->anchor_min.y = 0;
        rt->anchor_max.y = 1;
        rt->size_delta.y = -2 * padding_across;
        rt->anchored_position.y = padding_across * (1 - 2 * rt->pivot.y);
      }
      at += w;
    }
  }
  // With no child placed, this is just the two paddings.
  content_length_ = at + padding_end;
  if (fit_content) {
    // Grows along the list only when the element's own anchors do not stretch that way.
    if (vertical && self.anchor_min.y == self.anchor_max.y) self.size_delta.y = content_length_;
    if (!vertical && self.anchor_min.x == self.anchor_max.x) self.size_delta.x = content_length_;
  }
}

}  // namespace nl

NL_REFLECT_NAMED(nl::ListLayout, ListLayout) {
  field("spacing", &nl::ListLayout::spacing);
  computed("content_length", [](const nl::ListLayout& l) { return l.content_length(); });
}
