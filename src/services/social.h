// Social: the player's sign-in and badge, the leaderboard screen, sharing a screenshot, the
// rate prompt and the store links of the menu.
//
// Sign-in runs once per launch, on the first menu visit (the controller's after-set-up step
// calls sign_in_at_launch): a remembered account signs in at once, a new one is named
// through the "Choose your driver name" prompt (DriverNamePrompt), which is the desktop's
// interactive sign-in. A signed-in account shows the badge with its name and picture (the
// account picture of the desktop, else an initials badge) and sets googleplaybaglimi, so the
// badge comes back after a garage visit; the driving scene then submits a beaten top speed.
// The badge of a later visit in the same launch shows the account that is still signed in.
//
// Sharing saves the screen as it is to the pictures folder and puts the share text on the
// clipboard (platform/share/screenshot_share.h); a toast says where it went. Links open
// through platform/share/links.h (logged, never opened, in headless and scenario runs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace nl {
class GameObject;
class RawImage;
class Text;
}  // namespace nl

namespace nl::game {

class MenuHost;
class DriverNamePrompt;
class LeaderboardScreen;
class ShareToast;

// The menu controller's fields for the social features (UIManagerMenu carries them).
struct SocialFields {
  GameObject* iconplaygamesobject = nullptr;  // the signed-in player's badge
  Text* nameplaygames = nullptr;              // the signed-in player's display name
  RawImage* m_userAvatar = nullptr;           // the signed-in player's picture
  GameObject* ratepleaseobject = nullptr;     // the rate prompt
  std::int32_t menukacincigiris = 0;          // earlier menu visits (loaded at set-up)
  bool googleplaybaglimi = false;             // signed in: the badge returns after the garage
  // Our own parts of the layout.
  Text* avatarinitials = nullptr;  // the initials badge under the picture
  DriverNamePrompt* drivernameprompt = nullptr;
  LeaderboardScreen* leaderboardscreen = nullptr;
  ShareToast* sharetoast = nullptr;
  // Read-outs for tests and scenarios: the last share's file ("" when none was written).
  std::string lastsharefile;
};

// The signed-in account, as the badge shows it.
struct SignedAccount {
  std::string id;
  std::string display_name;
};

class Social {
 public:
  static constexpr std::int32_t kRatingReward = 30000;  // the rate prompt's one-time reward

  Social(MenuHost& host, SocialFields& fields) : host_(host), f_(fields) {}
  ~Social();
  Social(const Social&) = delete;
  Social& operator=(const Social&) = delete;

  // Scene set-up: the badge follows the account the platform still holds (a later visit).
  void setup();
  // After set-up on the first visit of a launch.
  void sign_in_at_launch();

  void SignInNoSilent();
  void SignInFlow();
  void UpdateUIWithAccount(const SignedAccount& account);
  void PrintSignedPlayerInfo();

  void leaderbordgoster();
  void leaderbordkapat();  // our own: the screen's close button

  // The share panel's navigation is the controller's (sharebutton); these share.
  void sharebuttonfacebook();
  void sharebuttonwhatsapp();
  void sharebutton2();
  bool IsAppInstalled(const std::string& bundleID);

  void ratepleaseokey();
  void ratepleasekapat();
  void ratebutton();
  void multiplayerpaneli();
  void moregamesbutton();

  // The driver name: the prompt (for the settings panel's button), and a rename from a
  // field of the caller's own. A rename while signed out signs in under that name. False
  // when the name is not usable.
  void drivernameac();
  bool set_driver_name(const std::string& name);

 private:
  enum class ShareKind { facebook, whatsapp, sheet };
  void share(ShareKind kind);
  void show_picture(unsigned texture, int w, int h);
  void forget_picture();
  MenuHost& host_;
  SocialFields& f_;
  unsigned picture_ = 0;  // the texture we made for the avatar
  // Completions that come back after the menu scene ended find this gone and do nothing.
  std::shared_ptr<Social*> self_ = std::make_shared<Social*>(this);
};

// Two letters for the initials badge: the first letters of the first two words, or the
// first two of a single word ("Night Rider" -> "NR", "ayse" -> "AY"), upper-cased (ASCII).
std::string name_initials(const std::string& display_name);

}  // namespace nl::game
