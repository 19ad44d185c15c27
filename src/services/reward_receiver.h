// RewardReceiver: who is paid when a rewarded video runs to its end.
//
// The ads manager pays the receiver registered for its current route (kacincibolum):
// the driving scene's velocitytest on route 0, the menu's UIManagerMenu on route 2. Route 3
// (a wheel spin's video) and any other route pay nobody, and so does a route whose
// receiver is gone or switched off.
//
// A receiver registers at its scene set-up (AdmobAds::add_reward_receiver in awake) and
// unregisters when it is destroyed (on_destroy); the destructor unregisters as well, so a
// receiver can never be paid after it is gone. The registry is the ads manager's class
// state: a receiver may wake before its scene's copy of the manager, and the manager that
// pays is the one kept across loads.
#pragma once

namespace nl::game {

enum RewardRoute : int {
  kRewardRouteDriving = 0,
  kRewardRouteMenu = 2,
  kRewardRouteNobody = 3,
};

class RewardReceiver {
 public:
  // The video was watched to its end: pay the reward (the game's own handler name).
  virtual void videoizlendiadmobad() = 0;

 protected:
  RewardReceiver() = default;
  RewardReceiver(const RewardReceiver&) = delete;
  RewardReceiver& operator=(const RewardReceiver&) = delete;
  ~RewardReceiver();
};

}  // namespace nl::game
