/*
 * Scrolls the list to the highest open city and makes its row the first focus target. on_enable()
 * does this at once and arms two late_update() passes that repeat it; after those the scroll
 * position is left alone.
 */
#include "services/city_list_focus.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/rect_transform.h"
#include "services/menu_host.h"

namespace nl::game {

void CityListFocus::on_enable() {
  frames_left_ = 2;
  focus();
}

void CityListFocus::late_update() {
  if (frames_left_ <= 0) return;
  --frames_left_;
  focus();
}

void CityListFocus::focus() {
  if (!viewport || !content || rows <= 0 || !menu) return;
  const int city = std::clamp(menu->highest_open_city(), 1, rows);
  const float length = padding * 2 + row_height * static_cast<float>(rows) + spacing * static_cast<float>(rows - 1);
  const float view = viewport->height();
  const float row_middle = padding + (row_height + spacing) * static_cast<float>(city - 1) + row_height * 0.5f;
  // Ten rows of 100, spacing 10, padding 20, view 400: city 5 has its middle at 510 and scrolls to
  // 310, city 1 stays at 0, and city 10 stops at 1130 - 400 = 730.
  content->anchored_position.y = std::clamp(row_middle - view * 0.5f, 0.0f, std::max(0.0f, length - view));
  const auto& row_objects = content->game_object().transform().children();
  // Children are taken to be in city order; with too few of them the scope keeps its earlier
  // target.
  if (scope && city - 1 < static_cast<int>(row_objects.size()))
    scope->first = &row_objects[static_cast<size_t>(city - 1)]->game_object();
}

}  // namespace nl::game

using nl::game::CityListFocus;
NL_REFLECT(CityListFocus) {
  field("rows", &CityListFocus::rows);
  field("row_height", &CityListFocus::row_height);
  field("spacing", &CityListFocus::spacing);
  field("padding", &CityListFocus::padding);
}
