/*
 * Drives the bar and the activation hold for loads that callers poll once a frame.
 */
#include "flow/loadingbargameplay.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/rect_transform.h"

namespace nl::game {

void set_loading_bar(RectTransform* bar, float width) {
  if (bar) bar->set_size(width, loading_bar_height);
}

bool release_when_loaded(AsyncOperation& op, RectTransform* bar) {
  if (op.is_done) return true;
  // Clearing the hold below makes this branch run once; at progress 0.9 the bar becomes 270 wide.
  if (op.progress >= 0.9f && !op.allow_scene_activation) {
    set_loading_bar(bar, loading_bar_full * op.progress);
    op.allow_scene_activation = true;
  }
  return false;
}

}  // namespace nl::game
