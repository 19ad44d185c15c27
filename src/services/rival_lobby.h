// RivalLobby: the menu side of the rival race. The player picks a stake on the rival-race
// panel and waits; a rival on the local network answers (platform/net), or after 10 s of
// silence a ghost stands in (the player's best run at that stake, or a paced driver) and the
// waiting panel says which. Then a 20-second countdown runs with the garage open to choose
// a car, and when it runs out the stake is taken and a random driving scene loads in
// rival-race mode (3), with the rival's source in the profile for the driving scene.
//
// Lobby states: idle (mode 2) -> waiting (stake chosen, waiting panel up) -> countdown
// (mode 1, digeroyuncugeldimi) -> launched (mode 3). Every cancel returns to idle with mode 2
// and closes the rival link, which then sends nothing more.
//
// Two things differ from the lobby as first drawn, on purpose: the stake is checked again at
// launch (a player who spent the money in the garage meanwhile goes back to the panel with
// the get-money panel, instead of racing on a balance below zero), and stopping the
// countdown returns to the main screen as the main screen (hanginext true), so the city list
// opened from it afterwards still has its way back.
#pragma once

#include <cstdint>

namespace nl {
class Animator;
class Button;
class GameObject;
class Text;
}  // namespace nl

namespace nl::game {

class MenuHost;

// The menu controller's fields for the rival race (UIManagerMenu carries them).
struct RivalLobbyFields {
  std::int32_t kacparalikmulti = 1;    // chosen stake, thousands of money
  bool digeroyuncugeldimi = false;     // the rival has arrived: the countdown runs
  float digeroyuncuzaman = 20;         // seconds left on the countdown
  GameObject* waitingimage = nullptr;  // the waiting panel
  Text* waitingtext = nullptr;
  GameObject* countdownmultiplayer = nullptr;  // the countdown display (holds a text)
  Text* countdowncaption = nullptr;            // the line over the number: who the rival is
  Button* backbuttonmultiplayer = nullptr;     // the rival-race panel's back button
  Button* paraalbuttonmultiplayer = nullptr;   // the rival-race panel's get-money button
  Animator* multiplayeranim = nullptr;         // the rival-race panel
  // Read-outs: who the rival is (RivalCar's sources: 0 none yet, 1 network, 2 the best run,
  // 3 paced), how long the waiting has lasted, and whether the panel is open.
  std::int32_t multiplayerrakip = 0;
  float beklemezamani = 0;
  bool beklemede = false;  // waiting for a rival
  bool multiplayerpanelacik = false;
};

class RivalLobby {
 public:
  static constexpr float kCountdownSeconds = 20;
  static constexpr float kWaitBeforeGhost = 10;  // s of waiting before a ghost stands in
  static constexpr float kGhostNoticeSeconds = 2;  // the waiting panel says which ghost, then go

  RivalLobby(MenuHost& host, RivalLobbyFields& fields) : host_(host), f_(fields) {}

  // Every frame, first of the controller's steps: the waiting and the countdown.
  void update(float dt);
  // The menu scene ends: a lobby left mid-wait goes quiet (a launched race keeps its rival).
  void scene_ending();
  bool counting() const { return f_.digeroyuncugeldimi; }

  void multiplayerpanelac();  // the main screen's rival-race button
  void multiplayerbutton(std::int32_t hangimulti);
  void multiplayerbaslat();
  void multiplayerkontrol();
  void multiplayerbitir();
  void multiplayerprogressiptal();
  void multiplayercarpi() { multiplayerprogressiptal(); }
  void multiplayerpanelitersi();

 private:
  void launch();
  void choose_ghost();  // the stake's best run if there is one, else a paced driver
  void become_ghost();  // the same, said on the waiting panel, and the countdown follows
  void show_countdown(int seconds);
  void set_buttons_interactable(bool on);
  MenuHost& host_;
  RivalLobbyFields& f_;
  float ghost_notice_ = -1;  // s left before a ghost's countdown starts; < 0: none due
  bool launched_ = false;
};

}  // namespace nl::game
