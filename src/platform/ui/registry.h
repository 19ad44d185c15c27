// Lists of the live UI components that the UiSystem walks every frame. Components add
// themselves when made and remove themselves when destroyed, so the lists never hold a
// dangling pointer whatever order scenes and modules are torn down in.
#pragma once

#include <algorithm>
#include <vector>

namespace nl {

class Canvas;
class Animator;
class ScrollView;
class Toggle;
class Selectable;

namespace ui_registry {

template <typename T>
std::vector<T*>& list() {
  static std::vector<T*> items;
  return items;
}
template <typename T>
void add(T* t) {
  list<T>().push_back(t);
}
template <typename T>
void remove(T* t) {
  auto& l = list<T>();
  l.erase(std::remove(l.begin(), l.end(), t), l.end());
}
// Bumped whenever a canvas comes or goes (the draw order is re-sorted then).
unsigned& canvas_epoch();

}  // namespace ui_registry
}  // namespace nl
