// UIManagerMenu: the share panel's opening and the forwards to the social service
// (services/social), with their reflected names.
#include "garage/UIManagerMenu.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/share/links.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/AdmobAds.h"

namespace nl::game {

namespace {
// A null animator is skipped, so the remaining steps of the panel's opening still run.
void play(Animator* a, const char* state) {
  if (a) a->play(state);
}
}  // namespace

// The share panel opens over the garage: the garage's buttons go, the logo comes for the
// picture.
void UIManagerMenu::sharebutton() {
  if (AdmobAds* a = ads()) a->bannerkapat();
  // Going back from the share panel shows only menuvideobutton again, not menuvideobuttongercek.
  hide_video_buttons();
  // Tells backbutton() that the panel is out and has to be drawn back.
  shareiconacikmi = true;
  play(solbutonsaga, "solbutonsagatersi");
  play(sagbutonsola, "sagbutonsolatersi");
  play(coloranim, "colorbuttontersi");
  play(sharebuttonanim, "sharebuttontersi");
  play(nextanim, "nextbuttontersi");
  play(anim2, "ustimagetersi");
  // Sends the next backbutton() to its share case, which hides the logo again and brings the
  // garage's buttons back. hangiileri stays true, as the garage is still the screen below.
  hangimenu = 2;
  play(sharebutton2anim, "sharebutton2duzu");
  // Also resets sonmenu to 0, so no colour, upgrade or horn panel counts as open when the garage
  // returns.
  close_sub_panel();
  if (supercarlogo) supercarlogo->set_active(true);
}

// True only on the main screen itself. hangimenu is 0 in the garage too, so hangiileri is needed
// to tell the two apart, and bikeregirismenu rules out the intro. The backdrop check covers a
// screen laid over the menu without a change of hangimenu; an unset backdrop counts as hidden.
bool UIManagerMenu::main_screen_shown() const {
  return bikeregirismenu == 1 && !hangiileri && hangimenu == 0 && !(haritaarkaplan && haritaarkaplan->active_self());
}

void UIManagerMenu::SignInNoSilent() { social_.SignInNoSilent(); }
void UIManagerMenu::SignInFlow() { social_.SignInFlow(); }
void UIManagerMenu::PrintSignedPlayerInfo() { social_.PrintSignedPlayerInfo(); }
void UIManagerMenu::leaderbordgoster() { social_.leaderbordgoster(); }
void UIManagerMenu::leaderbordkapat() { social_.leaderbordkapat(); }
void UIManagerMenu::sharebuttonfacebook() { social_.sharebuttonfacebook(); }
void UIManagerMenu::sharebuttonwhatsapp() { social_.sharebuttonwhatsapp(); }
void UIManagerMenu::sharebutton2() { social_.sharebutton2(); }
// Unlike most of the forwards here, this one and set_driver_name() hand the service's answer back
// to the caller.
bool UIManagerMenu::IsAppInstalled(const std::string& bundleID) { return social_.IsAppInstalled(bundleID); }
void UIManagerMenu::ratepleaseokey() { social_.ratepleaseokey(); }
void UIManagerMenu::ratepleasekapat() { social_.ratepleasekapat(); }
void UIManagerMenu::ratebutton() { social_.ratebutton(); }
void UIManagerMenu::multiplayerpaneli() { social_.multiplayerpaneli(); }
void UIManagerMenu::moregamesbutton() { social_.moregamesbutton(); }
void UIManagerMenu::drivernameac() { social_.drivernameac(); }
bool UIManagerMenu::set_driver_name(const std::string& name) { return social_.set_driver_name(name); }

}  // namespace nl::game

// Merged into the controller's other reflected names (garage/UIManagerMenu_reflect.cpp).
using nl::game::UIManagerMenu;
NL_REFLECT(UIManagerMenu) {
  field("nameplaygames", &UIManagerMenu::nameplaygames);
  field("m_userAvatar", &UIManagerMenu::m_userAvatar);
  field("avatarinitials", &UIManagerMenu::avatarinitials);
  field("lastsharefile", &UIManagerMenu::lastsharefile);
  // Computed entries have no stored field behind them; the value is worked out from the current
  // state on each read.
  computed("main_screen_shown", [](const UIManagerMenu& m) { return m.main_screen_shown(); });
  // The links the menu asked for (logged instead of opened in headless runs): the last one
  // and how many so far.
  computed("lastlink", [](const UIManagerMenu&) {
    // The emptiness check comes first because back() on an empty vector is undefined; with no
    // links yet the result is an empty string.
    const auto& links = nl::share::opened_links();
    return links.empty() ? std::string() : links.back();
  });
  // The size is narrowed to a signed 32-bit number, the integer type the menu's own counters use.
  computed("linkcount",
           [](const UIManagerMenu&) { return static_cast<std::int32_t>(nl::share::opened_links().size()); });
  // The one operation in this list whose steps are written out above; those after it up to
  // drivernameac go straight to social_. The strings are the names callers use, so renaming a
  // method must not change them.
  op("sharebutton", &UIManagerMenu::sharebutton);
  op("SignInNoSilent", &UIManagerMenu::SignInNoSilent);
  op("SignInFlow", &UIManagerMenu::SignInFlow);
  op("PrintSignedPlayerInfo", &UIManagerMenu::PrintSignedPlayerInfo);
  op("leaderbordgoster", &UIManagerMenu::leaderbordgoster);
  op("leaderbordkapat", &UIManagerMenu::leaderbordkapat);
  op("sharebuttonfacebook", &UIManagerMenu::sharebuttonfacebook);
  op("sharebuttonwhatsapp", &UIManagerMenu::sharebuttonwhatsapp);
  op("sharebutton2", &UIManagerMenu::sharebutton2);
  op("ratepleaseokey", &UIManagerMenu::ratepleaseokey);
  op("ratepleasekapat", &UIManagerMenu::ratepleasekapat);
  op("ratebutton", &UIManagerMenu::ratebutton);
  op("multiplayerpaneli", &UIManagerMenu::multiplayerpaneli);
  op("moregamesbutton", &UIManagerMenu::moregamesbutton);
  op("drivernameac", &UIManagerMenu::drivernameac);
  op("drivernameyaz", &UIManagerMenu::drivernameyaz);
}
