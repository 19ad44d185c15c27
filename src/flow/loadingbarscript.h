// loadingbarscript: the loading screen on the way to the menu (scene 1). It resets the time
// scale (a run left from its pause menu arrives at 0), removes a loaded banner and loads the
// menu at once, releasing activation once the load reports 0.9.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/scene_manager.h"

namespace nl {
class Text;
class RectTransform;
}  // namespace nl

namespace nl::game {

class loadingbarscript : public Component {
 public:
  std::shared_ptr<AsyncOperation> ao;
  Text* loadingtext = nullptr;          // wired in the scene
  RectTransform* loadingbar = nullptr;  // wired in the scene; width = progress, height 15

  void awake() override;
  void start() override;

  static constexpr int menu_scene = 2;

 private:
  Sequence LoadLevelWithRealProgress();
};

}  // namespace nl::game
