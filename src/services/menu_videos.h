// MenuVideos: the menu's rewarded videos (money, or the car-2 unlock), the reward the ads
// manager hands to the menu, the video counter with car 14 at a hundred, and the get-money
// panel that opens wherever money is short.
#pragma once

#include <cstdint>

namespace nl {
class Button;
class GameObject;
class Text;
}  // namespace nl

namespace nl::game {

class MenuHost;

// The menu controller's fields for the videos and the get-money panel (UIManagerMenu
// carries them).
struct MenuVideoFields {
  std::int32_t kacvideoizlendi = 0;    // rewarded videos paid so far ("kacvideo")
  bool videoreklambikere = true;       // once per visit: a money video still on offer
  std::int32_t hangivideoizlendi = 1;  // the offer being watched: 1 or 3 (thousands of money)
  bool arabavideosumuizlendi = false;  // the video being watched unlocks the shown car
  Text* textvideoust = nullptr;        // the video counter
  GameObject* menuvideobutton = nullptr;        // the garage's watch-a-video button
  GameObject* menuvideobuttongercek = nullptr;  // its live twin, greyed while no video is ready
  GameObject* paraalpanel = nullptr;            // the get-money panel
  Button* paraalvideobutton = nullptr;
  Text* paraalbaslik = nullptr;      // the panel's title: why it opened
  Text* paraalneden = nullptr;       // a line saying what is missing, when it is not money
  GameObject* paraalteklif = nullptr;  // the coins and the watch-a-video offer
  Button* hediyevideobutton = nullptr;  // the gift panel's (a later layout adds it)
};

class MenuVideos {
 public:
  // What a watched menu video pays per kind (the gift panel's video is kind 1).
  static constexpr int kMoneyPerVideoKind = 1000;

  MenuVideos(MenuHost& host, MenuVideoFields& fields) : host_(host), f_(fields) {}

  // Scene set-up, step 16 of the controller's: the video counter, car 14 re-applied past 99.
  void setup();

  void videoizle();      // a 1000 video
  void videoizle3000();  // a 3000 video
  void ShowRewardedAd();
  void videoizlendiadmobad();  // the reward of a video watched to its end
  void videokapatildi();
  void paraalpanelac();  // opened by the player to top up: "Get coins"
  void paraalpanelkapat();
  // Opened because a price is more than the money: "Not enough coins" with the offer.
  void open_short_of_money();
  // Opened because a car needs more completed cities: says so, without the money offer.
  void open_cities_needed(int more_cities);
  void paraalvideoizle();

 private:
  void open_panel(const char* title_key, const char* reason_key, int n);

  MenuHost& host_;
  MenuVideoFields& f_;
};

}  // namespace nl::game
