// loadingbargameplay: the loading screen on the way to a driving scene (scene 8). It resets
// the time scale, takes the scene to load from the profile ("hangibolumyuklenecek", else the
// menu), swaps the banner for a fresh one, steps its bar 120, 180, 240 one second of game
// time apart, loads an interstitial and then the scene, releasing activation at 0.9.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/scene_manager.h"

namespace nl {
class Text;
class RectTransform;
class GameObject;
}  // namespace nl

namespace nl::game {

class AdmobAds;

class loadingbargameplay : public Component {
 public:
  AdmobAds* admobscript = nullptr;  // found after set-up by the tag "admobads"
  GameObject* AdMobadobject = nullptr;
  std::shared_ptr<AsyncOperation> ao;
  Text* loadingtext = nullptr;          // wired in the scene
  RectTransform* loadingbar = nullptr;  // wired in the scene
  int hangibolumyuklenecek = 2;

  void awake() override;
  void start() override;

  static constexpr float step_wait = 1.0f;  // s of game time between the bar's steps

 private:
  Sequence LoadLevelWithRealProgress();
};

// The bar of both loading screens: width in UI units, height always 15.
void set_loading_bar(RectTransform* bar, float width);
inline constexpr float loading_bar_height = 15.0f;
inline constexpr float loading_bar_full = 300.0f;  // width at progress 1

// One frame's look at a held load: true once it is done; otherwise, the first time it reports
// at least 0.9, sets the bar (when there is one) to 300 x progress and lets it switch.
bool release_when_loaded(AsyncOperation& op, RectTransform* bar);

}  // namespace nl::game
