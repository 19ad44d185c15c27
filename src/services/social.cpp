// Social: sign-in and the badge, the leaderboard screen, the rate prompt and the links.
// Sharing a screenshot is in social_share.cpp.
#include "services/social.h"

#include <cctype>
#include <vector>

#include "build_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/games/games.h"
#include "platform/render/texture.h"
#include "platform/share/links.h"
#include "platform/share/picture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "profile/money.h"
#include "profile/profile_keys.h"
#include "services/driver_name_prompt.h"
#include "services/leaderboard_screen.h"
#include "services/menu_host.h"

namespace nl::game {
namespace {

// A sign-in posts the profile's best top speed: one set while signed out (or on another
// machine's board) would otherwise wait for the next record. The board keeps each driver's
// best, so posting it again changes nothing.
void post_stored_record() {
  const std::int32_t best = profile::get(profile::keys::topspeed);
  if (best > 0 && games::is_signed_in()) games::submit_score(build::leaderboard_id, best);
}

void show(GameObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

std::string name_initials(const std::string& display_name) {
  std::vector<std::string> words;
  std::string word;
  for (char c : display_name + " ") {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // The first n code points of a word, ASCII letters upper-cased.
  auto first = [](const std::string& w, int n) {
    std::string out;
    for (size_t i = 0; i < w.size() && n > 0; --n) {
      const auto c = static_cast<unsigned char>(w[i]);
      const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : 4;
      out += len == 1 ? std::string(1, static_cast<char>(std::toupper(c))) : w.substr(i, len);
      i += len;
    }
    return out;
  };
  if (words.empty()) return {};
  return words.size() >= 2 ? first(words[0], 1) + first(words[1], 1) : first(words[0], 2);
}

Social::~Social() { forget_picture(); }

void Social::setup() {
  if (f_.drivernameprompt) {
    std::weak_ptr<Social*> weak = self_;
    f_.drivernameprompt->menu = &host_;
    f_.drivernameprompt->on_rename = [weak](const std::string& name) {
      if (auto s = weak.lock()) (*s)->set_driver_name(name);
    };
  }
  // A later visit of the launch: the badge shows the account the platform still holds.
  show(f_.iconplaygamesobject, false);
  if (games::is_signed_in()) UpdateUIWithAccount({games::account_name(), games::display_name()});
}

void Social::sign_in_at_launch() {
  if (games::last_signed_in_account()) SignInNoSilent();
  if (!games::last_signed_in_account()) SignInFlow();
}

void Social::SignInNoSilent() {
  std::weak_ptr<Social*> weak = self_;
  games::sign_in(true, [weak](bool ok) {
    auto s = weak.lock();
    if (ok) post_stored_record();
    if (ok && s) (*s)->UpdateUIWithAccount({games::account_name(), games::display_name()});
  });
}

void Social::SignInFlow() {
  std::weak_ptr<Social*> weak = self_;
  games::sign_in(false, [weak](bool ok) {
    auto s = weak.lock();
    if (!s) return;
    if (ok) {
      post_stored_record();
      (*s)->UpdateUIWithAccount({games::account_name(), games::display_name()});
      return;
    }
    games::sign_in(true, [weak](bool ok2) {
      auto s2 = weak.lock();
      if (ok2) post_stored_record();
      if (ok2 && s2) (*s2)->UpdateUIWithAccount({games::account_name(), games::display_name()});
    });
  });
}

void Social::UpdateUIWithAccount(const SignedAccount& account) {
  // googleplaybaglimi brings the badge back when the garage is left.
  f_.googleplaybaglimi = true;
  show(f_.iconplaygamesobject, true);
  if (f_.nameplaygames) f_.nameplaygames->set_text(account.display_name.empty() ? account.id : account.display_name);
  if (f_.avatarinitials) f_.avatarinitials->set_text(name_initials(account.display_name));
  PrintSignedPlayerInfo();
}

void Social::PrintSignedPlayerInfo() {
  if (!games::is_signed_in()) return;
  const std::string path = games::player_picture_path();
  // Without a picture of their own the player keeps the layout's (the initials badge).
  if (path.empty()) return;
  const share::Picture p = share::load_picture(path);
  if (p.texture) {
    show_picture(p.texture, p.width, p.height);
  } else {
    forget_picture();
  }
}

void Social::show_picture(unsigned texture, int, int) {
  forget_picture();
  picture_ = texture;
  if (f_.m_userAvatar) {
    f_.m_userAvatar->texture = texture;
    f_.m_userAvatar->game_object().set_active(true);
  }
}

void Social::forget_picture() {
  if (f_.m_userAvatar) {
    f_.m_userAvatar->texture = 0;
    f_.m_userAvatar->game_object().set_active(false);
  }
  if (picture_) Textures::destroy(picture_);
  picture_ = 0;
}

void Social::leaderbordgoster() {
  if (!f_.leaderboardscreen) return;
  host_.play_sound(MenuSound::click);
  host_.show_backdrop(true);
  // The badge would sit over the board's corner; it comes back when the board closes.
  show(f_.iconplaygamesobject, false);
  f_.leaderboardscreen->show();
}

void Social::leaderbordkapat() {
  if (!f_.leaderboardscreen || !f_.leaderboardscreen->open) return;
  host_.play_sound(MenuSound::click);
  f_.leaderboardscreen->hide();
  if (!host_.city_list_open()) host_.show_backdrop(false);
  if (f_.googleplaybaglimi && host_.main_screen_shown()) show(f_.iconplaygamesobject, true);
}

void Social::ratepleaseokey() {
  profile::set(profile::keys::rateyapildimi, 1);
  show(f_.ratepleaseobject, false);
  f_.menukacincigiris = profile::saturating_add(f_.menukacincigiris, 1);
  host_.add_money(kRatingReward);
  share::open_link(build::link_store);
}

void Social::ratepleasekapat() {
  show(f_.ratepleaseobject, false);
  f_.menukacincigiris = profile::saturating_add(f_.menukacincigiris, 1);
}

void Social::ratebutton() { share::open_link(build::link_store); }

void Social::multiplayerpaneli() {
  profile::set(profile::keys::rateyapildimi, 1);
  share::open_link(build::link_store);
}

void Social::moregamesbutton() { share::open_link(build::link_more_games); }

void Social::drivernameac() {
  if (!f_.drivernameprompt) return;
  host_.play_sound(MenuSound::click);
  f_.drivernameprompt->open_for_rename(games::is_signed_in() ? games::display_name() : games::suggested_display_name());
}

bool Social::set_driver_name(const std::string& name) {
  if (!games::clean_display_name(name)) return false;
  if (!games::is_signed_in()) {
    // Signed out (the first prompt was declined): naming the driver is the sign-in.
    const games::AccountChooser saved = games::account_chooser();
    games::set_account_chooser(
        [name](const std::string&, std::function<void(std::optional<std::string>)> a) { a(name); });
    bool ok = false;
    games::sign_in(true, [&](bool r) { ok = r; });
    games::set_account_chooser(saved);
    if (!ok) return false;
    if (games::display_name() != *games::clean_display_name(name)) games::set_display_name(name);
    post_stored_record();
  } else if (!games::set_display_name(name)) {
    return false;
  }
  UpdateUIWithAccount({games::account_name(), games::display_name()});
  return true;
}

}  // namespace nl::game
