#include "flow/loadingbargameplay.h"
#include "platform/ui/rect_transform.h"

namespace nl::game {

void set_loading_bar(RectTransform* bar, float width) {
  if (bar) bar->set_size(width, loading_bar_height);
}

}  // namespace nl::game
