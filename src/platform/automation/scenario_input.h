// The harness's fingers, keys and tilt: touches go in through the input module as a finger
// would, and the UI module says what a touch at a point would press.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/math.h"

namespace nl {
class GameObject;
}

namespace nl::scenario {

class Fingers {
 public:
  // Runs one frame of the virtual clock.
  explicit Fingers(std::function<void()> frame) : frame_(std::move(frame)) {}

  // press/release/tap: `target` is the object of the UI element. Each runs one frame after
  // every touch change. False with a message when the element cannot be pressed.
  bool press(GameObject& target, std::string& error);
  bool release(GameObject& target, std::string& error);
  bool tap(GameObject& target, std::string& error);
  // Canvas points (the 1280x720 reference, origin top-left, y down).
  bool touch(Vec2 canvas_point, std::string& error);
  bool drag(Vec2 from, Vec2 to, int frames, std::string& error);
  bool tilt(Vec3 acceleration, std::string& error);
  bool key(const std::string& name, bool down, std::string& error);
  bool pad(const std::string& name, bool down, std::string& error);

  // The active button bound to "CLASS.OPERATION" (with "(N)": bound with the argument N);
  // an inactive one when no active one exists; null with a message when there is none.
  static GameObject* bound_button(const std::string& target, std::string& error);

 private:
  bool available(std::string& error) const;
  bool check_pressable(GameObject& target, Vec2& point, std::string& error);
  int free_id() const;
  void send(int id, Vec2 window_point, int phase);
  Vec2 to_window(Vec2 canvas_point) const;

  std::function<void()> frame_;
  std::map<GameObject*, std::pair<int, Vec2>> held_;  // pressed targets: touch id and point
};

}  // namespace nl::scenario
