// ShareToast: the short note after a share ("Screenshot saved: nitrolane-....png"). It
// fades in, stays a moment and fades out, in unscaled time, and never takes a touch.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace nl {
class CanvasGroup;
class Text;
}  // namespace nl

namespace nl::game {

class ShareToast : public Component {
 public:
  Text* text = nullptr;
  CanvasGroup* group = nullptr;  // on the toast's object, which this hides when done
  float seconds = 3.0f;          // how long it reads fully

  std::string shown;  // read-out: the text last shown
  bool showing = false;

  void say(const std::string& message);
  void update() override;

 private:
  float age_ = 0;
};

}  // namespace nl::game
