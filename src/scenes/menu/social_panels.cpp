// The menu's social parts: the signed-in player's badge, the leaderboard, rate and more-games
// buttons under the main panel, the garage's share button and share panel, the rate prompt,
// the leaderboard screen, the "Choose your driver name" prompt and the share toast.
#include <string>

#include "build_settings.h"
#include "garage/UIManagerMenu.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "scenes/menu/menu_scene.h"
#include "services/driver_name_prompt.h"
#include "services/social.h"
#include "services/leaderboard_screen.h"
#include "services/share_toast.h"

namespace nl::game {

using namespace menu_ui;

namespace {

// Builds widgets under the menu canvas and stores the addresses of those needed later in
// UIManagerMenu, which is how the rest of the menu reaches them. Buttons name their handler as a
// "Class.method" string, so control comes back through those names rather than through pointers
// set here. Several parts are built complete and then deactivated, so showing one later is a
// matter of activating it. The builders share no state beyond the scene, the canvas root and the
// menu object, but one of them needs the menu's anim to be set already.
constexpr Color kGrey{0.25f, 0.27f, 0.34f, 1};
constexpr Color kPurple{0.45f, 0.30f, 0.85f, 1};
constexpr Color kFacebook{0.23f, 0.35f, 0.62f, 1};
constexpr Color kWhatsApp{0.15f, 0.66f, 0.36f, 1};
constexpr Color kPanel{0.07f, 0.08f, 0.13f, 0.97f};
constexpr Color kField{0.03f, 0.04f, 0.07f, 1};
// Eight rows are what the panel's height of 590 holds. The last row is centred 512 below the top
// and ends at 534, and the footer text begins at 542. A ninth would be centred at 562, on top of
// the footer, so raising this means a taller panel as well.
constexpr int kLeaderboardRows = 8;
constexpr float kRowHeight = 44, kRowGap = 6;

// Hands back the component itself, not a copy, so callers can chain set_key or set_text onto it or
// keep its address. The alignment is set after creation because it is not part of the style passed
// to the label.
Text& text_at(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, float font,
              Color c, TextAlign align = TextAlign::center, bool bold = true) {
  Text& t = ui::label(s, parent, name, anchor, pos, size, menu_text(font).bold(bold).colour(c));
  t.align = align;
  return t;
}

// Leaves the whole badge inactive, with the name and initials still without text. The texts are
// centred at x 172 and 200 wide, so they start at 72, clear of the disc, which ends at 56.
void badge(Scene& s, GameObject& root, UIManagerMenu& m) {
  Image& pill = card(s, root, "iconplaygames", {0, 1}, {190, -118}, {300, 60}, {0.05f, 0.06f, 0.10f, 0.90f}, 30);
  GameObject& b = pill.game_object();
  // The initials badge in the game's orange, with the account picture over it when there is one.
  Image& disc = ui::panel(s, b, "avatar", {0, 0.5f}, {32, 0}, {48, 48},
                          ui::fill(kOrange, 24).gradient(kOrangeDeep).outline(2, {1, 1, 1, 0.5f}).no_touch());
  m.avatarinitials = &text_at(s, disc.game_object(), "initials", ui::kCentre, {0, 1}, {44, 30}, 20, kWhite);
  // Same size as the disc and placed on the same centre, so when active it covers the initials
  // instead of sitting beside them.
  GameObject& pic = ui::node(s, disc.game_object(), "m_userAvatar", ui::kCentre, {0, 0}, {48, 48});
  auto& raw = pic.add<RawImage>();
  // Half of the 48 unit side, which rounds the square picture into a circle that matches the disc.
  raw.corner_radius = 24;
  raw.raycast_target = false;
  // Hidden separately from the badge: activating the badge alone shows the initials, and the
  // picture needs its own activation.
  pic.set_active(false);
  m.m_userAvatar = &raw;
  m.nameplaygames = &text_at(s, b, "nameplaygames", {0, 0.5f}, {172, 9}, {200, 28}, 22, kWhite, TextAlign::left);
  Text& cap = text_at(s, b, "yerel", {0, 0.5f}, {172, -14}, {200, 18}, 14, kMuted, TextAlign::left, false);
  cap.set_key("local_profile");
  m.iconplaygamesobject = &b;
  b.set_active(false);
}

// In the main panel's top corner, so they come and go with it.
void main_screen_buttons(Scene& s, UIManagerMenu& m) {
  // The row hangs from the animated main panel, so without one there is nothing to attach to and
  // the three buttons are left out. The panel must therefore be stored in the menu before this
  // runs.
  if (!m.anim) return;
  GameObject& row = ui::node(s, m.anim->game_object(), "sosyalbutonlar", {1, 1}, {-82, -42}, {150, 46});
  // Handlers are given as text, so renaming a method in UIManagerMenu means changing the string
  // here too. Buttons 44 wide at a spacing of 50 leave gaps of 6 and span 144 of the row's 150.
  round_button(s, row, "leaderbordbutton", ui::kCentre, {-50, 0}, 44, kPurple, "\u265B",
               "UIManagerMenu.leaderbordgoster");
  round_button(s, row, "ratebutton", ui::kCentre, {0, 0}, 44, {0.88f, 0.60f, 0.08f, 1}, "\u2605",
               "UIManagerMenu.multiplayerpaneli");
  round_button(s, row, "moregamesbutton", ui::kCentre, {50, 0}, 44, kGrey, "\u2630", "UIManagerMenu.moregamesbutton");
}

void share_parts(Scene& s, GameObject& root, UIManagerMenu& m) {
  Button& share =
      button(s, root, "sharebutton", {0, 0}, {555, 62}, {140, 62}, kGreen, "share", true, "UIManagerMenu.sharebutton");
  // The button's top edge is 62 + 31 = 93 above the canvas bottom, so an offset of 180 downwards
  // is enough to take it fully out of view.
  m.sharebuttonanim = &slide_pair(share.game_object(), "sharebuttonduzu", "sharebuttontersi", {0, -180});

  Image& panel = card(s, root, "sharepanel", {0.5f, 0}, {0, 104}, {800, 150}, kPanel, 22);
  GameObject& p = panel.game_object();
  p.add<FocusScope>();  // the focus moves into the bar when it opens; the back button stays reachable
  text_at(s, p, "baslik", {0.5f, 1}, {0, -28}, {700, 32}, 22, kGold).set_key("share_title");
  // Below the panel's centre to leave room for the title: the buttons reach up to 7 above the
  // centre, and the title's box ends at 31.
  const float y = -22;
  // The four centres are 192 apart and each button is 176 wide, which leaves gaps of 16 and a
  // margin of 24 at both ends of the 800 wide panel. Service names are passed as they stand, with
  // false, while captions that are text keys pass true.
  button(s, p, "sharefacebook", ui::kCentre, {-288, y}, {176, 58}, kFacebook, "Facebook", false,
         "UIManagerMenu.sharebuttonfacebook");
  button(s, p, "sharewhatsapp", ui::kCentre, {-96, y}, {176, 58}, kWhatsApp, "WhatsApp", false,
         "UIManagerMenu.sharebuttonwhatsapp");
  button(s, p, "sharediger", ui::kCentre, {96, y}, {176, 58}, kOrange, "share_more", true,
         "UIManagerMenu.sharebutton2");
  button(s, p, "sharerate", ui::kCentre, {288, y}, {176, 58}, {0.88f, 0.60f, 0.08f, 1}, "rate", true,
         "UIManagerMenu.ratebutton");
  // Unlike the pop-ups below, this panel is not deactivated after it is built. Its top edge is 104
  // + 75 = 179 above the canvas bottom, so the offset of 300 has to stay larger than that if the
  // panel grows.
  m.sharebutton2anim = &slide_pair(p, "sharebutton2duzu", "sharebutton2tersi", {0, -300});
}

void rate_prompt(Scene& s, GameObject& root, UIManagerMenu& m) {
  // A dimmer behind the card sets the question apart from the city list under it.
  Image& dim = ui::stretched_panel(s, root, "ratepleaseobject", ui::fill({0.01f, 0.02f, 0.04f, 0.55f}).no_touch(),
                                   {-400, -400, -400, -400});
  // The card is a child of the dimmer, so switching the dimmer on or off takes the card with it.
  Image& panel =
      card(s, dim.game_object(), "ratepleasekart", ui::kCentre, {0, 0}, {560, 330}, {0.06f, 0.07f, 0.11f, 1}, 24);
  GameObject& p = panel.game_object();
  p.add<FocusScope>().modal = true;
  ui::panel(s, p, "serit", {0.5f, 1}, {0, -8}, {544, 6}, ui::fill(kGold, 3).no_touch());
  text_at(s, p, "yildizlar", {0.5f, 1}, {0, -58}, {400, 54}, 46, kGold).set_text("\u2605\u2605\u2605\u2605\u2605");
  text_at(s, p, "rateplease", ui::kCentre, {0, 28}, {500, 64}, 24, kWhite).set_key("rateplease");
  coin(s, p, ui::kCentre, {-82, -28}, 34);
  // The amount comes from the constant in Social, so the figure promised here follows any change
  // to it.
  text_at(s, p, "odul", ui::kCentre, {10, -28}, {140, 36}, 28, kGold, TextAlign::left).set_count(Social::kRatingReward, "+");
  button(s, p, "ratepleaseokey", {0.5f, 0}, {-122, 56}, {224, 62}, kGreen, "rate_now", true,
         "UIManagerMenu.ratepleaseokey");
  button(s, p, "ratepleasekapat", {0.5f, 0}, {122, 56}, {224, 62}, kGrey, "later", true,
         "UIManagerMenu.ratepleasekapat");
  // The menu keeps the dimmer, not the card; hiding only the card would leave the screen darkened.
  m.ratepleaseobject = &dim.game_object();
  dim.game_object().set_active(false);
}

// Lays out the table once with a fixed set of rows and gives the LeaderboardScreen component
// pointers to the parts it fills. The component sits on the panel it controls, so it is on an
// inactive object once this returns.
void leaderboard_screen(Scene& s, GameObject& root, UIManagerMenu& m) {
  Image& panel = card(s, root, "leaderboardpanel", ui::kCentre, {0, -24}, {820, 590}, kPanel, 24);
  GameObject& p = panel.game_object();
  p.add<FocusScope>().modal = true;  // keys and pad stay in the pop-up while it shows
  auto& screen = p.add<LeaderboardScreen>();
  screen.panel = &p;
  screen.board = build::leaderboard_id;
  ui::panel(s, p, "serit", {0.5f, 1}, {0, -8}, {804, 6}, ui::fill(kOrange, 3).no_touch());
  text_at(s, p, "kupa", {0, 1}, {66, -50}, {60, 56}, 44, kGold).set_text("\u265B");
  text_at(s, p, "baslik", {0, 1}, {300, -44}, {380, 40}, 32, kWhite, TextAlign::left).set_key("top_speed");
  text_at(s, p, "altbaslik", {0, 1}, {300, -78}, {380, 24}, 16, kMuted, TextAlign::left, false)
      .set_key("leaderboard_sub");
  round_button(s, p, "kapat", {1, 1}, {-36, -36}, 46, kGrey, "\u2715", "UIManagerMenu.leaderbordkapat");

  // Columns: rank, driver, speed, date.
  const float rank_x = 54, name_x = 100, speed_x = 560, date_x = 700;
  // Measured down from the panel's top, like the row positions derived from it, so moving the
  // headings moves the table too.
  const float head_y = -122;
  text_at(s, p, "lbbaslik_sira", {0, 1}, {rank_x, head_y}, {50, 22}, 15, kMuted, TextAlign::center, false)
      .set_text("#");
  // name_x is the column's left edge, while the other column values are centres. Half the width of
  // 300 is added because positions refer to the middle of a box.
  text_at(s, p, "lbbaslik_isim", {0, 1}, {name_x + 150, head_y}, {300, 22}, 15, kMuted, TextAlign::left, false)
      .set_key("lb_driver");
  text_at(s, p, "lbbaslik_hiz", {0, 1}, {speed_x, head_y}, {160, 22}, 15, kMuted, TextAlign::right, false)
      .set_key("speed");
  text_at(s, p, "lbbaslik_tarih", {0, 1}, {date_x, head_y}, {150, 22}, 15, kMuted, TextAlign::center, false)
      .set_key("lb_date");
  for (int i = 0; i < kLeaderboardRows; ++i) {
    const std::string n = std::to_string(i);
    // Rows are 50 apart, starting 40 under the headings: row 0 is at -162, row 1 at -212 and row 7
    // at -512.
    const float y = head_y - 40 - static_cast<float>(i) * (kRowHeight + kRowGap);
    Image& back = ui::panel(s, p, "lbsatir" + n, {0.5f, 1}, {0, y}, {770, kRowHeight},
                            ui::fill({0.12f, 0.14f, 0.21f, 0.92f}, 12).no_touch());
    GameObject& r = back.game_object();
    LeaderboardScreen::Row row;
    row.root = &r;
    row.back = &back;
    // Cells are placed from the row's left edge, not the panel's. A row of 770 centred in 820
    // starts 25 in, so 25 is taken off each column to keep the cells under their headings; the
    // rank goes from 54 to 29.
    row.rank = &text_at(s, r, "lbsira" + n, {0, 0.5f}, {rank_x - 25, 0}, {50, 30}, 22, kWhite);
    row.name = &text_at(s, r, "lbisim" + n, {0, 0.5f}, {name_x - 25 + 150, 0}, {300, 30}, 22, kWhite, TextAlign::left);
    row.speed = &text_at(s, r, "lbhiz" + n, {0, 0.5f}, {speed_x - 25, 0}, {160, 30}, 22, kGold, TextAlign::right);
    row.date =
        &text_at(s, r, "lbtarih" + n, {0, 0.5f}, {date_x - 25, 0}, {150, 30}, 18, kMuted, TextAlign::center, false);
    r.set_active(false);
    // Rows are added from top to bottom, so an index into the list is also the position on screen.
    screen.rows.push_back(row);
  }
  Text& empty = text_at(s, p, "lbbos", ui::kCentre, {0, 0}, {640, 40}, 22, kMuted, TextAlign::center, false);
  empty.set_key("leaderboard_empty");
  screen.empty = &empty;
  screen.footer = &text_at(s, p, "lbalt", {0.5f, 0}, {0, 34}, {700, 28}, 19, kOrange, TextAlign::center);
  m.leaderboardscreen = &screen;
  p.set_active(false);
}

void driver_name_prompt(Scene& s, GameObject& root, UIManagerMenu& m) {
  // A zero-sized holder in the middle of the canvas carries the component, and the card is its
  // child. Hiding the card therefore leaves the component's own object active, unlike on the
  // leaderboard.
  GameObject& holder = ui::node(s, root, "drivername", ui::kCentre, {0, 0}, {0, 0});
  auto& prompt = holder.add<DriverNamePrompt>();
  Image& panel = card(s, holder, "drivernamepanel", ui::kCentre, {0, 0}, {384, 210}, kPanel, 22);
  GameObject& p = panel.game_object();
  ui::panel(s, p, "serit", {0.5f, 1}, {0, -8}, {368, 6}, ui::fill(kOrange, 3).no_touch());
  prompt.title = &text_at(s, p, "baslik", {0.5f, 1}, {0, -36}, {360, 30}, 22, kGold);
  prompt.title->set_key("driver_name_title");
  Image& box = ui::panel(s, p, "kutu", {0.5f, 1}, {0, -84}, {340, 48},
                         ui::fill(kField, 12).outline(2, {1.0f, 0.5f, 0.12f, 0.8f}));
  // Centred in the 340 wide box with a width of 316, which keeps the text 12 away from both sides.
  prompt.field = &text_at(s, box.game_object(), "drivernamefield", {0, 0.5f}, {170, 0}, {316, 34}, 24, kWhite,
                          TextAlign::left, false);
  text_at(s, p, "ipucu", {0.5f, 1}, {0, -122}, {360, 20}, 14, kMuted, TextAlign::center, false)
      .set_key("driver_name_hint");
  // These two buttons call the prompt component directly instead of going through UIManagerMenu.
  button(s, p, "drivernameokey", {0.5f, 0}, {-92, 38}, {164, 50}, kGreen, "ok", true,
         "DriverNamePrompt.drivernameokey");
  button(s, p, "drivernamekapat", {0.5f, 0}, {92, 38}, {164, 50}, kGrey, "not_now", true,
         "DriverNamePrompt.drivernamekapat");
  prompt.panel = &p;
  // Over the showroom, under the top bar: clear of the main panel, the buttons at the sides
  // and the next button.
  prompt.waiting_position = {44, 176};
  p.set_active(false);
  m.drivernameprompt = &prompt;
}

// The holder's lower edge is 286 - 27 = 259 above the canvas bottom, 80 clear of the share panel's
// top, so both can show together. As with the name prompt, the component is on the holder and only
// the note inside is hidden.
void share_toast(Scene& s, GameObject& root, UIManagerMenu& m) {
  GameObject& holder = ui::node(s, root, "paylasnotu", {0.5f, 0}, {0, 286}, {760, 54});
  auto& toast = holder.add<ShareToast>();
  GameObject& note = ui::stretched(s, holder, "paylasnotukart");
  ui::panel(note, ui::fill({0.03f, 0.04f, 0.07f, 0.92f}, 27).outline(1.5f, {1, 1, 1, 0.18f}).shadow(14).no_touch());
  toast.group = &note.add<CanvasGroup>();
  // Touches pass through the note to whatever lies under it, so a message never blocks a button.
  toast.group->blocks_raycasts = false;
  toast.text = &text_at(s, note, "yazi", ui::kCentre, {0, 1}, {720, 34}, 20, kWhite, TextAlign::center, false);
  note.set_active(false);
  m.sharetoast = &toast;
}

}  // namespace

// Needs a canvas, which is dereferenced unchecked, and a menu whose main panel is already stored.
// The toast is created last, after the panels it may appear together with.
void build_menu_social(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  GameObject& root = *ctx.canvas;
  badge(s, root, m);
  main_screen_buttons(s, m);
  share_parts(s, root, m);
  rate_prompt(s, root, m);
  leaderboard_screen(s, root, m);
  driver_name_prompt(s, root, m);
  share_toast(s, root, m);
}

}  // namespace nl::game
