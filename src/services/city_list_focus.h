// CityListFocus: each time the city list opens, its scroll view shows the highest open
// city's row near the middle, so the player need not scroll down to the city they play next;
// keyboard and gamepad focus starts on that row too.
#pragma once

#include "platform/core/component.h"

namespace nl {
class FocusScope;
class RectTransform;
class ScrollView;
}  // namespace nl

namespace nl::game {

class MenuHost;

class CityListFocus : public Component {
 public:
  MenuHost* menu = nullptr;  // the menu controller, for the highest open city
  RectTransform* viewport = nullptr;
  RectTransform* content = nullptr;
  int rows = 0;
  float row_height = 0;  // canvas units
  float spacing = 0;
  float padding = 0;  // before the first row and after the last
  FocusScope* scope = nullptr;  // the list's panel; its first control becomes that row

  void on_enable() override;
  void late_update() override;

 private:
  void focus();
  // The list is laid out for the first time in the frame it opens: the row is brought into
  // view once more after that.
  int frames_left_ = 0;
};

}  // namespace nl::game
