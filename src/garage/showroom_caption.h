// ShowroomCaption: the shown car's name and place in the line-up ("3 / 18"), over the stage
// while the garage is open. Fades with a group alpha; texts change only when the car does.
#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace nl {
class CanvasGroup;
class Text;
}  // namespace nl

namespace nl::game {

class ShowroomCaption : public Component {
 public:
  Text* name = nullptr;
  Text* place = nullptr;
  float fade_per_second = 5.0f;

  // The cars' names in showroom order.
  static const char* car_name(int car_number);

  void awake() override;
  void update() override;

 private:
  CanvasGroup* group_ = nullptr;
  std::int32_t shown_ = 0;
};

}  // namespace nl::game
