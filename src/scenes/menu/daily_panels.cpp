// The main screen's daily and gift buttons, the daily panel with the wheel of fortune, and
// the gift panel with the free-coin offers.
#include <array>
#include <cmath>
#include <string>

#include "garage/UIManagerMenu.h"
#include "platform/i18n/localization.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/menu/wheel_face.h"
#include "services/daily_rewards.h"
#include "services/menu_videos.h"

namespace nl::game {

using namespace menu_ui;

namespace {

constexpr Color kRed{0.88f, 0.20f, 0.35f, 1};
constexpr Color kSlate{0.20f, 0.22f, 0.28f, 1};
constexpr Color kPanelFill{0.07f, 0.08f, 0.13f, 0.97f};
constexpr Color kCloseFill{0.25f, 0.27f, 0.34f, 1};

// The wedges: the top prize in gold, the empty segment dark, the rest in the menu's colours.
std::array<Color, WheelFace::kSegments> segment_colours() {
  const Color cycle[4] = {kBlue, kRed, kGreen, kOrange};
  std::array<Color, WheelFace::kSegments> c{};
  // Segments count from 1 and the array from 0. Segment 2 gets blue, 3 red, 4 green, 5 orange, and
  // 6 starts again with blue.
  for (int s = 2; s <= WheelFace::kSegments; ++s) c[static_cast<size_t>(s - 1)] = cycle[(s - 2) % 4];
  c[0] = kGold;
  // Has to follow the loop, which has already given this segment a colour from the cycle. The
  // other segments keep their places in the cycle.
  c[DailyRewards::kEmptySegment - 1] = kSlate;
  return c;
}

// The disc with its amounts, turning inside `holder`; returns the turning object.
GameObject& wheel_disc(Scene& s, GameObject& holder, const std::string& name, float size, bool with_amounts) {
  GameObject& disc = ui::node(s, holder, name, {0.5f, 0.5f}, {0, 0}, {size, size});
  auto& face = disc.add<WheelFace>();
  face.segment_colours = segment_colours();
  face.rim_width = size * 0.035f;
  // The small wheel lies on top of the daily button's ring; taking no touches lets presses through
  // to it.
  face.raycast_target = false;
  if (with_amounts) {
    const float r = size * 0.5f - face.rim_width;
    for (int seg = 1; seg <= WheelFace::kSegments; ++seg) {
      // Because the angle runs clockwise from the top, sine gives x and cosine gives y, the
      // reverse of the usual form. At 90 degrees the label sits straight to the right of the hub.
      const float cw = WheelFace::segment_centre(seg);  // clockwise from the top
      const float rad = cw * 3.14159265f / 180.0f;
      // The label is centred at 60% of the inner radius and is 62% of it wide, so it runs from 29%
      // to 91%. On the 470 wheel the inner radius is about 218.6, which puts the near end at about
      // 63, clear of the hub's radius of 40.
      const float at = r * 0.60f;
      const std::string n = "dilim" + std::to_string(seg);
      // Read from the hub outwards, along the wedge's middle.
      const std::int32_t prize = wheel_prize(seg);
      // The cross and the muted text follow a zero prize, while the dark wedge follows
      // kEmptySegment. The two must point to the same segment, or a dark wedge would show an
      // amount.
      const bool empty = prize == 0;
      Text& t =
          ui::label(s, disc, n, {0.5f, 0.5f}, {at * std::sin(rad), at * std::cos(rad)}, {r * 0.62f, size * 0.075f},
                    menu_text(size * 0.062f)
                        .colour(seg == 1 ? Color{0.35f, 0.18f, 0.0f, 1} : (empty ? kMuted : kWhite))
                        .shadow({0, -1.5f}, {0, 0, 0, seg == 1 ? 0.0f : 0.6f}),
                    "\u2715");
      // The label is created with a cross as its text; a real prize replaces it and the empty
      // segment keeps it.
      if (!empty) t.set_count(prize);
      // Rotation runs counter-clockwise, hence the minus. The top wedge gets 90 and reads upwards,
      // the right one 0 and reads normally, the bottom one -90 and reads downwards.
      t.game_object().get<RectTransform>()->rotation = 90.0f - cw;
    }
  }
  // The hub.
  Image& hub = ui::panel(s, disc, "gobek", {0.5f, 0.5f}, {0, 0}, {size * 0.17f, size * 0.17f},
                         ui::fill({1.0f, 0.88f, 0.45f, 1}, size * 0.085f)
                             .gradient({0.80f, 0.50f, 0.06f, 1})
                             .outline(size * 0.008f, {1, 1, 1, 0.6f})
                             .shadow(size * 0.03f, {0, -2})
                             .no_touch());
  ui::label(s, hub.game_object(), "yildiz", {0.5f, 0.5f}, {0, 0}, {size * 0.12f, size * 0.12f},
            menu_text(size * 0.08f).colour({1, 1, 1, 0.95f}), "\u2605");
  return disc;
}

// Placed in the holder beside the disc, so it stands still while the disc turns. The pivot is at
// its lower end: for a wheel of 470 and a width of 46 it starts at 209.7 and is 57.5 tall, so it
// overlaps the wheel by 25.3 and stands out 32.2 above it.
GameObject& pointer(Scene& s, GameObject& holder, float wheel_size, float width) {
  GameObject& p = ui::node(s, holder, "ibre", {0.5f, 0.5f}, {0, wheel_size * 0.5f - width * 0.55f},
                           {width, width * 1.25f}, {0.5f, 0});
  auto& g = p.add<WheelPointer>();
  g.color = {1.0f, 0.32f, 0.22f, 1};
  g.raycast_target = false;
  return p;
}

// The countdown labels change every second; their digits go into the glyph cache now, so
// the ticks never make the menu's frames allocate.
void warm_digits(const Text& t) { Text::measure("0123456789:-", t.font_size, t.bold); }

// A hint that pops in, holds and fades away on its own.
Animator& hint_clip(GameObject& element, const std::string& state) {
  // The clip animates this group's alpha, so the group is added here; zero keeps the text unseen
  // until the clip raises it.
  element.add<CanvasGroup>().alpha = 0;
  auto& a = element.add<Animator>();
  Clip c;
  // Switches the element off at 2.4 seconds, the moment the alpha below reaches zero. An earlier
  // time would cut the fade short; keep the two ends equal when changing the length.
  c.active("", {{0, 1.0f}, {2.4f, 0.0f}});
  c.scale("", {{0, Vec2(0.8f, 0.8f)}, {0.25f, Vec2(1, 1), Ease::out_back}});
  // Full strength lasts from 0.15 to 1.9 seconds, followed by half a second of fading.
  c.alpha("", {{0, 0.0f}, {0.15f, 1.0f}, {1.9f, 1.0f}, {2.4f, 0.0f}});
  a.add_state(state, std::move(c));
  // Starts hidden; the clip's first active key is what turns it on again.
  element.set_active(false);
  return a;
}

// y is measured from the card's top edge, so it is negative. The gift panel uses -160, -262 and
// -364: with a height of 84 that leaves gaps of 18, and the last row ends 24 above the bottom of
// the 430-unit card.
Image& row_panel(Scene& s, GameObject& card, const std::string& name, float y, Color accent) {
  return ui::panel(s, card, name, {0.5f, 1}, {0, y}, {580, 84},
                   ui::fill({0.11f, 0.13f, 0.20f, 0.95f}, 16).outline(1.5f, {accent.r, accent.g, accent.b, 0.35f}));
}

// One offer row of the gift panel: a badge, what to do, what it pays, and its button.
Button& offer_row(Scene& s, GameObject& card, const std::string& name, float y, Color accent, const char* glyph,
                  const char* text_key, int reward, const std::string& button_name,
                  const char* button_key, const std::string& op) {
  // Everything in the row is placed relative to this panel, so y alone moves the whole offer. The
  // accent colours the outline, the badge and the button alike.
  Image& row = row_panel(s, card, name, y, accent);
  GameObject& r = row.game_object();
  Image& badge = ui::panel(s, r, "rozet", {0, 0.5f}, {48, 0}, {56, 56},
                           ui::fill(accent, 28)
                               .gradient({accent.r * 0.6f, accent.g * 0.6f, accent.b * 0.6f, 1})
                               .outline(2, {1, 1, 1, 0.3f})
                               .no_touch());
  ui::label(s, badge.game_object(), "ikon", {0.5f, 0.5f}, {0, 0}, {50, 50}, menu_text(26), glyph);
  Text& what = ui::label(s, r, "yazi", {0, 0.5f}, {250, 12}, {290, 30}, menu_text(21).align(TextAlign::left));
  what.set_key(text_key);
  coin(s, r, {0, 0.5f}, {120, -18}, 24);
  ui::label(s, r, "odul", {0, 0.5f}, {200, -18}, {120, 28}, menu_text(22).colour(kGold).align(TextAlign::left))
      .set_count(reward, "+");
  // Returned so that the caller can store it and set its starting state.
  return button(s, r, button_name, {1, 0.5f}, {-92, 0}, {150, 52}, accent, button_key, true, op);
}

}  // namespace

// Builds three groups under the canvas and stores in the menu the labels, buttons, wheels and
// players it works with afterwards. Within each group the order counts: covers come after what
// they cover, and a panel's player is added once its contents exist. ctx.canvas must be set before
// the call.
void build_menu_daily_panels(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  GameObject& root = *ctx.canvas;

  // --- Main screen: the daily wheel and the gifts, down the right edge. Both ride on the
  // gift button's player, so they come and go with the main screen; the daily button has
  // its own player besides, for the daily panel.
  {
    GameObject& group = ui::node(s, root, "hediyebutonlari", {1, 0.5f}, {-96, 36}, {170, 340});
    // The slide of 260 clears the screen edge: the group is centred 96 from the right and is 170
    // wide, so its far side is 181 from the edge.
    m.hediyeanim = &slide_pair(group, "hediyebuttonduzu", "hediyebuttontersi", {260, 0});

    GameObject& daily = ui::node(s, group, "gunlukgirisbutton", {0.5f, 1}, {0, -74}, {150, 150});
    // The button sits on this circle, not on the larger square around it, so the countdown pill
    // below is not part of it.
    Image& ring = ui::panel(
        s, daily, "halka", {0.5f, 0.5f}, {0, 8}, {124, 124},
        ui::fill({0.08f, 0.10f, 0.16f, 0.95f}, 62).outline(3, kGold).shadow(20, {0, -4}, {1.0f, 0.6f, 0.1f, 0.35f}));
    ui::button(ring.game_object(), 0.93f).bind("UIManagerMenu.gunlukgiris");
    GameObject& mini = ui::node(s, ring.game_object(), "kucuk", {0.5f, 0.5f}, {0, 0}, {108, 108});
    // What is kept is the disc, not its holder, so turning it leaves the pointer in place. Amounts
    // are left out because at this size their font would be under 7 units.
    m.kucukwheelfortune = &wheel_disc(s, mini, "kucukwheelfortune", 108, false);
    pointer(s, mini, 108, 20);
    Image& pill = ui::panel(s, daily, "sayac", {0.5f, 0}, {0, 2}, {136, 34},
                            ui::fill({0.05f, 0.06f, 0.10f, 0.92f}, 17).outline(1.5f, kCardEdge).no_touch());
    m.moregametext = &ui::label(s, pill.game_object(), "moregametext", {0.5f, 0.5f}, {0, 1}, {124, 30},
                                menu_text(20).colour(kGold), "--:--:--");
    warm_digits(*m.moregametext);
    m.gunlukgirisanim = &pop_pair(daily, "gunlukgirisduzu", "gunlukgiristersi");
    // pop_pair leaves its object hidden, ready to pop in, but this button belongs to the main
    // screen from the start. Both lines must follow pop_pair, as it supplies the CanvasGroup that
    // is fetched here without a null check.
    daily.set_active(true);
    daily.get<CanvasGroup>()->alpha = 1;

    GameObject& gift = ui::node(s, group, "hediyebutton", {0.5f, 0}, {0, 70}, {150, 130});
    Image& box = ui::panel(s, gift, "kutu", {0.5f, 0.5f}, {0, 14}, {104, 104},
                           ui::fill(kRed, 52)
                               .gradient({0.55f, 0.08f, 0.2f, 1})
                               .outline(3, {1, 1, 1, 0.35f})
                               .shadow(18, {0, -4}, {0.9f, 0.15f, 0.3f, 0.4f}));
    ui::button(box.game_object(), 0.93f).bind("UIManagerMenu.hediyebutton");
    // A present drawn from shapes: the box, its lid and the ribbon.
    GameObject& b = box.game_object();
    // These shapes are children of the button's circle and take no touches, so a press on the
    // drawing counts as a press on the button.
    ui::panel(s, b, "govde", {0.5f, 0.5f}, {0, -10}, {50, 36}, ui::fill({1, 1, 1, 0.95f}, 4).no_touch());
    ui::panel(s, b, "kapak", {0.5f, 0.5f}, {0, 12}, {60, 14}, ui::fill({1, 1, 1, 1}, 4).no_touch());
    ui::panel(s, b, "serit", {0.5f, 0.5f}, {0, -2}, {10, 52}, ui::fill(kGold, 2).no_touch());
    ui::panel(s, b, "fiyonk1", {0.5f, 0.5f}, {-10, 24}, {18, 14}, ui::fill(kGold, 7).no_touch());
    ui::panel(s, b, "fiyonk2", {0.5f, 0.5f}, {10, 24}, {18, 14}, ui::fill(kGold, 7).no_touch());
    ui::label(s, gift, "yazi", {0.5f, 0}, {0, 2}, {150, 28}, menu_text(20).shadow({0, -1.5f})).set_key("gifts");
  }

  // --- The daily panel: the wheel on the left, the countdown and the spin on the right.
  {
    // Laid out in two halves of an 860-unit card: the wheel spans 27 to 497 and the right column
    // 494 to 834.
    Image& panel = card(s, root, "gunlukpanel", {0.5f, 0.5f}, {0, -24}, {860, 560}, kPanelFill, 26);
    GameObject& p = panel.game_object();
    p.add<FocusScope>().modal = true;  // keys and pad stay in the pop-up while it shows
    ui::panel(s, p, "serit", {0.5f, 1}, {0, -8}, {840, 6}, ui::fill(kGold, 3));

    constexpr float kWheel = 470;
    GameObject& holder = ui::node(s, p, "cark", {0, 0.5f}, {262, -12}, {kWheel, kWheel});
    // Only this disc is to be turned; it carries its amounts along, while the holder and pointer
    // stay fixed.
    m.wheelfortuneici = &wheel_disc(s, holder, "wheelfortuneici", kWheel, true);
    pointer(s, holder, kWheel, 46);

    GameObject& side = ui::node(s, p, "bilgi", {1, 0.5f}, {-196, 0}, {340, 520});
    ui::label(s, side, "baslik", {0.5f, 1}, {0, -44}, {330, 44}, menu_text(34).colour(kGold))
        .set_key("wheel_of_fortune");
    ui::label(s, side, "alt", {0.5f, 1}, {0, -84}, {330, 28}, menu_text(18).bold(false).colour(kMuted))
        .set_key("wheel_every_six_hours");
    Image& clock = card(s, side, "sayacpanel", {0.5f, 1}, {0, -166}, {300, 96}, {0.11f, 0.13f, 0.20f, 0.95f}, 18);
    m.gerisayimtextcanvas = &ui::label(s, clock.game_object(), "gerisayimtextcanvas", {0.5f, 0.5f}, {0, 0}, {270, 64},
                                       menu_text(50).shadow({0, -2}), "--:--:--");
    // Warming uses the label's own size and weight, so each countdown label needs its own call:
    // this one is 50 units, the one on the main screen 20.
    warm_digits(*m.gerisayimtextcanvas);

    // Created without text; the amount is known only after a spin, so the label and its player are
    // both handed to the menu.
    Text& prize = ui::label(s, side, "prize_text", {0.5f, 0.5f}, {0, -30}, {320, 64},
                            menu_text(50).colour(kGold).shadow({0, -2}));
    m.prize_text = &prize;
    m.prize_anim = &pop_pair(prize.game_object(), "prizeduzu", "prizetersi", 0.35f);

    Button& spin = button(s, side, "gerisayimbutton", {0.5f, 0}, {0, 130}, {300, 76}, kGreen, "spin", true,
                          "UIManagerMenu.zarbutton");
    // Recolours the shadow the button helper made into a green glow. It relies on the helper
    // putting an Image on the button's own object.
    spin.game_object().get<Image>()->shadow_color = {0.2f, 0.9f, 0.4f, 0.45f};
    m.gerisayimbutton = &spin;
    Text& hint = ui::label(s, side, "zartext", {0.5f, 0}, {0, 66}, {330, 48}, menu_text(19).colour(kOrange));
    hint.set_key("wheel_not_yet");
    // A single self-ending state instead of a show and hide pair, so whoever plays it need not
    // take the hint away again.
    m.zartextanim = &hint_clip(hint.game_object(), "zartextduzu");

    round_button(s, p, "kapat", {1, 1}, {-34, -34}, 46, kCloseFill, "\u2715", "UIManagerMenu.gunlukgiristersi");

    // While the wheel turns: the right side is covered (nothing there can be pressed) and
    // wishes the player luck.
    Image& turning =
        ui::panel(s, p, "wheelfortune", {1, 0.5f}, {-190, 0}, {356, 548}, ui::fill({0.05f, 0.06f, 0.10f, 0.82f}, 22));
    ui::label(s, turning.game_object(), "yazi", {0.5f, 0.5f}, {0, 20}, {320, 60},
              menu_text(40).colour(kGold).shadow({0, -2}))
        .set_key("good_luck");
    ui::label(s, turning.game_object(), "yildizlar", {0.5f, 0.5f}, {0, -40}, {320, 40}, menu_text(28).colour(kOrange),
              "\u2605 \u2605 \u2605");
    // Unlike the decorative fills, this cover keeps its touches, and it is created after the
    // controls beneath it. It spans 492 to 848, which takes in the whole right column and the
    // centre of the close button, so it must be deactivated when the spin ends or the panel stays
    // blocked.
    m.wheelfortune = &turning.game_object();
    turning.game_object().set_active(false);

    m.gunlukpanelanim = &pop_pair(p, "gunlukpanelduzu", "gunlukpaneltersi");
  }

  // --- The gift panel: three ways to free coins.
  {
    Image& panel = card(s, root, "hediyepaneli", {0.5f, 0.5f}, {0, -30}, {660, 430}, kPanelFill, 26);
    GameObject& p = panel.game_object();
    p.add<FocusScope>().modal = true;  // keys and pad stay in the pop-up while it shows
    ui::panel(s, p, "serit", {0.5f, 1}, {0, -8}, {640, 6}, ui::fill(kRed, 3));
    ui::label(s, p, "baslik", {0.5f, 1}, {0, -50}, {520, 44}, menu_text(34).colour(kGold)).set_key("free_coins");
    ui::label(s, p, "alt", {0.5f, 1}, {0, -88}, {520, 28}, menu_text(18).bold(false).colour(kMuted))
        .set_key("gifts_support");

    // The amount shown comes from the constant in MenuVideos, and the next two rows take theirs
    // from DailyRewards, so a changed reward shows here without an edit.
    Button& video = offer_row(s, p, "videosatiri", -160, {0.85f, 0.2f, 0.32f, 1}, "\u25B6", "watch_a_video",
                              MenuVideos::kMoneyPerVideoKind, "hediyevideobutton", "watch", "UIManagerMenu.videoizle");
    m.hediyevideobutton = &video;
    Button& like = offer_row(s, p, "facebooksatiri", -262, {0.23f, 0.35f, 0.75f, 1}, "f", "like_facebook",
                             DailyRewards::kSocialPageReward, "facebookbutton", "like", "UIManagerMenu.facebooklike");
    // Starts disabled, as does the channel button below; both stay that way until code holding the
    // stored pointer enables them.
    like.set_interactable(false);
    m.facebookbutton = &like;
    Button& channel = offer_row(s, p, "youtubesatiri", -364, {0.85f, 0.12f, 0.12f, 1}, "\u25B6", "subscribe_channel",
                                DailyRewards::kVideoChannelReward, "youtubebutton", "subscribe", "UIManagerMenu.youtobebutton");
    channel.set_interactable(false);
    m.youtubebutton = &channel;

    round_button(s, p, "kapat", {1, 1}, {-34, -34}, 46, kCloseFill, "\u2715", "UIManagerMenu.hediyebuttontersi");
    // Added last, once every row is in place, so the whole card pops in and out as one piece.
    m.hediyepanelianim = &pop_pair(p, "hediyepaneliduzu", "hediyepanelitersi");
  }
}

}  // namespace nl::game
