// The local provider's adverts on screen: a banner strip at the top and the full-screen
// interstitial and rewarded-video cards, drawn with the UI toolkit on a canvas above every
// other (kept across scene loads). Built on first need in the engine it belongs to.
#pragma once

namespace nl {
class GameObject;
class Text;
class Image;
class RectTransform;
class Button;
}  // namespace nl

namespace nl::ads::detail {

class Overlay {
 public:
  // Once a frame, after the provider has moved on: matches the screen to the adverts.
  void update();

 private:
  void build();

  bool built_ = false;
  GameObject* root_ = nullptr;
  GameObject* banner_ = nullptr;
  GameObject* full_ = nullptr;
  GameObject* interstitial_card_ = nullptr;
  GameObject* rewarded_card_ = nullptr;
  GameObject* close_ = nullptr;
  GameObject* close_timer_ = nullptr;
  Text* close_timer_text_ = nullptr;
  Text* seconds_text_ = nullptr;
  RectTransform* progress_fill_ = nullptr;
  GameObject* reward_done_ = nullptr;
  GameObject* countdown_ = nullptr;
  Image* play_glow_ = nullptr;
  float pulse_ = 0;
  int shown_seconds_ = -1;
  int shown_close_in_ = -1;
};

}  // namespace nl::ads::detail
