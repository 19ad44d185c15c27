// Social: sharing a screenshot. Each share button takes the screen as it is and keeps it in
// the pictures folder with the share text on the clipboard; a toast says where it went.
#include <filesystem>

#include "platform/core/log.h"
#include "platform/i18n/localization.h"
#include "platform/share/apps.h"
#include "platform/share/screenshot_share.h"
#include "services/menu_host.h"
#include "services/share_toast.h"
#include "services/social.h"

namespace nl::game {
namespace {

constexpr const char* kFacebookApp = "com.facebook.katana";
constexpr const char* kStoresText = "Google Play & App Store";  // WhatsApp text; the share sheet's title
constexpr const char* kDownloadText = "Download now";           // the share sheet's text

// Puts the name in place of the first "{file}" marker, whose length is the 6 below; a text without
// the marker comes back unchanged.
std::string with_file(std::string_view key, const std::string& file) {
  std::string s = Localization::text(key);
  if (const auto at = s.find("{file}"); at != std::string::npos) s.replace(at, 6, file);
  return s;
}

}  // namespace

bool Social::IsAppInstalled(const std::string& bundleID) {
  log::info(" ********LaunchOtherApp ");
  const share::AppQuery q = share::query_app(bundleID);
  // A query that fails counts as not installed, so sharebuttonfacebook() then returns before the
  // click sound and without a toast.
  if (!q.error.empty()) {
    log::info("exception{}", q.error);
    return false;
  }
  return q.installed;
}

void Social::sharebuttonfacebook() {
  if (!IsAppInstalled(kFacebookApp)) return;
  share(ShareKind::facebook);
}

void Social::sharebuttonwhatsapp() { share(ShareKind::whatsapp); }

void Social::sharebutton2() { share(ShareKind::sheet); }

void Social::share(ShareKind kind) {
  host_.play_sound(MenuSound::click);
  std::string text;
  // The facebook kind matches neither condition and shares with an empty text.
  if (kind == ShareKind::whatsapp) text = kStoresText;
  if (kind == ShareKind::sheet) text = std::string(kStoresText) + "\n" + kDownloadText;
  // Capturing this would dangle if the outcome came after the Social was destroyed. With the weak
  // pointer, lock() gives null then and the fields stay untouched.
  std::weak_ptr<Social*> weak = self_;
  share::share_screenshot(text, [weak, kind](const share::ShareOutcome& o) {
    // Logged ahead of the lock check, so the line appears even when the Social is gone.
    if (kind == ShareKind::sheet) log::info("Sharing flow is finished, User has retured to the app");
    auto s = weak.lock();
    if (!s) return;
    SocialFields& f = (*s)->f_;
    // Set before the toast check, so the read-out also works in a layout without a toast; an
    // outcome other than saved clears the earlier path.
    f.lastsharefile = o.result == share::ShareResult::saved ? o.file.string() : std::string();
    if (!f.sharetoast) return;
    switch (o.result) {
      case share::ShareResult::saved:
        f.sharetoast->say(with_file(o.copied ? "share_saved_copied" : "share_saved", o.file.filename().string()));
        break;
      case share::ShareResult::folder_readonly:
        // There is no saved file to name here, so the marker takes the folder instead.
        f.sharetoast->say(with_file("share_readonly", share::share_folder().string()));
        break;
      case share::ShareResult::failed:
        f.sharetoast->say(Localization::text("share_failed"));
        break;
    }
  });
}

}  // namespace nl::game
