/*
 * Draws the local provider's adverts and keeps them in step with the service. The update runs each
 * frame, returns early while there is nothing to draw, and calls the build once, at the first
 * advert; the build makes the banner and the full-screen card together and stores pointers to the
 * parts that change. From then on the update mostly switches those parts on and off, and turns the
 * time the advert has been up into a bar width, digits and a close button. A click on that button
 * goes back through close_full_screen_advert(), and a later update sees the result and hides the
 * card.
 */
#include "platform/ads/overlay.h"

#include <cmath>
#include <string>

#include "platform/ads/ads.h"
#include "platform/ads/service.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"

namespace nl::ads::detail {

namespace {

constexpr int kSortOrder = 30000;  // above every game canvas
constexpr Color kCard{0.09f, 0.10f, 0.14f, 1};
constexpr Color kCardBottom{0.05f, 0.05f, 0.08f, 1};
constexpr Color kAccent{1.0f, 0.50f, 0.12f, 1};
constexpr Color kAccentDeep{0.88f, 0.24f, 0.05f, 1};
constexpr Color kInk{1, 1, 1, 1};
constexpr Color kMuted{1, 1, 1, 0.55f};

// The little "Ad" badge every advert carries.
void badge(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float k = 1) {
  // The factor k scales the box, its corner radius and the text together: the banner's 0.8 gives a
  // badge of 35.2 by 19.2 with text of 12.8.
  Image& b = ui::panel(s, parent, "adbadge", anchor, pos, {44 * k, 24 * k},
                       ui::fill({1.0f, 0.82f, 0.2f, 1}, 5 * k).no_touch());
  ui::label(s, b.game_object(), "adbadgetext", {0.5f, 0.5f}, {0, 0}, {44 * k, 24 * k},
            ui::text(16 * k).bold().colour({0.1f, 0.08f, 0.02f, 1}), "Ad");
}

// A right-pointing triangle drawn from three rounded bars (no glyph needed).
void play_icon(Scene& s, GameObject& parent, Vec2 pos, float size, Color c) {
  GameObject& icon = ui::node(s, parent, "playicon", {0.5f, 0.5f}, pos, {size, size});
  for (int i = 0; i < 2; ++i) {
    // The two bars mirror each other about the centre line: the upper one slopes down to the
    // right, the lower one up, so they meet in the point. At size 24 they are 14.88 long and sit
    // 4.8 above and below the centre.
    Image& bar = ui::panel(s, icon, "playbar", {0.5f, 0.5f}, {size * 0.05f, (i == 0 ? 1.f : -1.f) * size * 0.2f},
                           {size * 0.62f, size * 0.16f}, ui::fill(c, size * 0.08f).no_touch());
    bar.game_object().get<RectTransform>()->rotation = i == 0 ? -33.f : 33.f;
  }
  // The upright bar closes the left side of the triangle.
  ui::panel(s, icon, "playback", {0.5f, 0.5f}, {-size * 0.22f, 0}, {size * 0.16f, size * 0.62f},
            ui::fill(c, size * 0.08f).no_touch());
}

void cross(Scene& s, GameObject& parent, float size, Color c) {
  for (int i = 0; i < 2; ++i) {
    Image& bar = ui::panel(s, parent, "crossbar", {0.5f, 0.5f}, {0, 0}, {size, size * 0.16f},
                           ui::fill(c, size * 0.08f).no_touch());
    bar.game_object().get<RectTransform>()->rotation = i == 0 ? 45.f : -45.f;
  }
}

void tick_mark(Scene& s, GameObject& parent, Vec2 pos, float size, Color c) {
  GameObject& t = ui::node(s, parent, "tick", {0.5f, 0.5f}, pos, {size, size});
  Image& a = ui::panel(s, t, "tickshort", {0.5f, 0.5f}, {-size * 0.2f, -size * 0.08f}, {size * 0.42f, size * 0.16f},
                       ui::fill(c, size * 0.08f).no_touch());
  // The short stroke falls to the right and the long one rises to the right; their offsets bring
  // the two lower ends together, so the rounded bars overlap at the corner of the tick.
  a.game_object().get<RectTransform>()->rotation = -45.f;
  Image& b = ui::panel(s, t, "ticklong", {0.5f, 0.5f}, {size * 0.12f, size * 0.06f}, {size * 0.8f, size * 0.16f},
                       ui::fill(c, size * 0.08f).no_touch());
  b.game_object().get<RectTransform>()->rotation = 45.f;
}

}  // namespace

void Overlay::build() {
  built_ = true;
  Scene& s = Engine::current().scenes().persistent();
  GameObject& root = s.create("AdOverlay");
  root.add<RectTransform>();
  Canvas& canvas = root.add<Canvas>();
  canvas.sort_order = kSortOrder;
  canvas.ignore_ui_scale = true;
  root_ = &root;

  // Banner: a strip centred at the top edge.
  {
    Image& strip = ui::panel(s, root, "adbanner", {0.5f, 1}, {0, -40}, {640, 72},
                             ui::fill(kCard, 10).gradient(kCardBottom).outline(1.5f, {1, 1, 1, 0.12f}).shadow(12));
    banner_ = &strip.game_object();
    badge(s, *banner_, {0, 0.5f}, {38, 0}, 0.8f);
    Image& accent = ui::panel(s, *banner_, "accent", {0, 0.5f}, {70, 0}, {6, 44}, ui::fill(kAccent, 3).no_touch());
    (void)accent;
    ui::label(s, *banner_, "title", {0.5f, 0.5f}, {-30, 8}, {420, 34}, ui::text(28).bold().colour(kInk), house_title());
    ui::label(s, *banner_, "tagline", {0.5f, 0.5f}, {-30, -18}, {420, 22}, ui::text(16).colour(kMuted),
              house_tagline());
    Image& go = ui::panel(s, *banner_, "go", {1, 0.5f}, {-44, 0}, {56, 44},
                          ui::fill(kAccent, 10).no_touch().gradient(kAccentDeep));
    play_icon(s, go.game_object(), {2, 0}, 24, kInk);
  }

  // Full-screen: a dimmed backdrop that swallows every touch, and one card.
  {
    // Unlike the decorations, the backdrop is made without no_touch(), because it has to take the
    // touches itself. Its size of 0 by 0 is only a start: stretch() sets the real extent.
    Image& dim =
        ui::panel(s, root, "adfullscreen", {0.5f, 0.5f}, {0, 0}, {0, 0}, ui::fill({0.01f, 0.01f, 0.03f, 0.92f}));
    dim.game_object().get<RectTransform>()->stretch();
    full_ = &dim.game_object();

    Image& card = ui::panel(
        s, *full_, "adcard", {0.5f, 0.5f}, {0, 0}, {860, 500},
        ui::fill(kCard, 22).gradient(kCardBottom).outline(2, {1, 1, 1, 0.10f}).shadow(40, {0, -10}, {0, 0, 0, 0.6f}));
    badge(s, card.game_object(), {0, 1}, {48, -34});

    // The "screen" of the advert: a warm panel with a big play button.
    Image& screen = ui::panel(s, card.game_object(), "adscreen", {0.5f, 0.5f}, {0, 46}, {760, 300},
                              ui::fill({0.16f, 0.08f, 0.22f, 1}, 14).no_touch().gradient({0.55f, 0.16f, 0.06f, 1}));
    // The streaks look irregular but come out the same at each build: (i * 37) % 5 runs 0, 2, 4,
    // 1, 3, 0, giving widths of 160, 300, 440, 230, 370 and 160, while y climbs from -110 to 110
    // in steps of 44.
    for (int i = 0; i < 6; ++i) {
      const float y = -110.0f + 44.0f * static_cast<float>(i);
      const float w = 160.0f + 70.0f * static_cast<float>((i * 37) % 5);
      ui::panel(s, screen.game_object(), "streak", {0.5f, 0.5f}, {-200.0f + 60.0f * static_cast<float>(i % 3), y},
                {w, 3}, ui::fill({1, 1, 1, 0.10f + 0.03f * static_cast<float>(i % 3)}, 1.5f).no_touch());
    }
    Image& glow = ui::panel(s, screen.game_object(), "playglow", {0.5f, 0.5f}, {0, 10}, {120, 120},
                            ui::fill({1, 1, 1, 0.12f}, 60).no_touch().shadow(30, {0, 0}, {1.0f, 0.6f, 0.2f, 0.35f}));
    play_glow_ = &glow;
    Image& disc = ui::panel(s, screen.game_object(), "playdisc", {0.5f, 0.5f}, {0, 10}, {96, 96},
                            ui::fill(kAccent, 48).no_touch().gradient(kAccentDeep));
    play_icon(s, disc.game_object(), {4, 0}, 44, kInk);
    ui::label(s, screen.game_object(), "adtitle", {0.5f, 0}, {0, 44}, {700, 50}, ui::text(44).bold().colour(kInk),
              house_title());

    // This node and the rewarded one below take up the same place on the card, so just one of them
    // may be active; the update picks it from the kind of advert.
    interstitial_card_ = &ui::node(s, card.game_object(), "interstitial", {0.5f, 0}, {0, 60}, {760, 70});
    ui::label(s, *interstitial_card_, "tagline", {0.5f, 0.5f}, {0, 0}, {700, 40}, ui::text(24).colour(kMuted),
              house_tagline());

    rewarded_card_ = &ui::node(s, card.game_object(), "rewarded", {0.5f, 0}, {0, 60}, {760, 70});
    countdown_ = &ui::node(s, *rewarded_card_, "countdown", {0.5f, 0.5f}, {0, 0}, {760, 70});
    Image& track =
        ui::panel(s, *countdown_, "track", {0.5f, 0.5f}, {-40, 0}, {560, 14}, ui::fill({1, 1, 1, 0.12f}, 7).no_touch());
    // The bar hangs from the track's left edge and starts with no width, so the update only has to
    // set its width to make it grow to the right.
    Image& fill = ui::panel(s, track.game_object(), "fill", {0, 0.5f}, {0, 0}, {0, 14},
                            ui::fill({1.0f, 0.70f, 0.28f, 1}, 7).gradient(kAccentDeep).no_touch(), {0, 0.5f});
    progress_fill_ = fill.rect_transform();
    Image& secs_disc = ui::panel(s, *countdown_, "secondsdisc", {0.5f, 0.5f}, {300, 0}, {56, 56},
                                 ui::fill({1, 1, 1, 0.08f}, 28).no_touch().outline(2, kAccent));
    // The digit here is a placeholder: shown_seconds_ starts at -1, which no countdown gives, so
    // the first rewarded frame writes the real number.
    seconds_text_ = &ui::label(s, secs_disc.game_object(), "seconds", {0.5f, 0.5f}, {0, 0}, {56, 56},
                               ui::text(28).bold().colour(kInk), "5");
    reward_done_ = &ui::node(s, *rewarded_card_, "rewarddone", {0.5f, 0.5f}, {0, 0}, {760, 70});
    Image& ok =
        ui::panel(s, *reward_done_, "okdisc", {0.5f, 0.5f}, {0, 0}, {64, 64},
                  ui::fill({0.2f, 0.78f, 0.42f, 1}, 32).no_touch().shadow(16, {0, 0}, {0.2f, 0.9f, 0.5f, 0.45f}));
    tick_mark(s, ok.game_object(), {2, -2}, 34, kInk);

    // Close: a round button in the card's corner; before it may be used, a small timer.
    Image& close = ui::panel(s, card.game_object(), "adclose", {1, 1}, {-36, -36}, {48, 48},
                             ui::fill({1, 1, 1, 0.14f}, 24).outline(1.5f, {1, 1, 1, 0.35f}));
    cross(s, close.game_object(), 22, kInk);
    Button& btn = close.game_object().add<Button>();
    // The call refuses an interstitial that has not been up long enough, so the rule holds even
    // apart from the hidden button. The lambda captures nothing and so does not depend on this
    // object's lifetime.
    btn.on_click = [] { close_full_screen_advert(); };
    // Esc, Backspace and the pad's B close it as the cross does; Enter and A on the focus.
    btn.back_action = true;
    btn.focus_priority = 100;
    close_ = &close.game_object();
    // The timer shares the corner and size of the close button, and the update shows one or the
    // other.
    Image& timer = ui::panel(s, card.game_object(), "adclosetimer", {1, 1}, {-36, -36}, {48, 48},
                             ui::fill({1, 1, 1, 0.06f}, 24).no_touch().outline(1.5f, {1, 1, 1, 0.2f}));
    close_timer_ = &timer.game_object();
    close_timer_text_ = &ui::label(s, *close_timer_, "closein", {0.5f, 0.5f}, {0, 0}, {48, 48},
                                   ui::text(22).bold().colour(kMuted), "2");
  }
  banner_->set_active(false);
  full_->set_active(false);
}

void Overlay::update() {
  Service& svc = service();
  const Showing what = showing();
  if (svc.kind() != ProviderKind::local) {
    // The test provider's adverts are invisible; a switch of provider takes ours away.
    if (built_) {
      banner_->set_active(false);
      full_->set_active(false);
      // Modal may still be set from an advert that was up at the switch, and would go on keeping
      // keys from the game. The widgets stay built, ready for a return to the local provider.
      if (Canvas* c = root_->get<Canvas>()) c->modal = false;
    }
    return;
  }
  const bool banner = banner_on_screen();
  if (!built_) {
    // Until something is to be shown no canvas is made, so a run without adverts adds nothing to
    // the persistent scene.
    if (!banner && what == Showing::none) return;
    build();
  }
  // A full-screen advert covers the banner.
  if (banner_->active_self() != (banner && what == Showing::none)) banner_->set_active(banner && what == Showing::none);
  const bool full = what != Showing::none;
  if (full_->active_self() != full) full_->set_active(full);
  // Keys reach the advert alone while it covers the game.
  if (Canvas* c = root_->get<Canvas>()) c->modal = full;
  if (!full) return;

  // Unscaled time keeps the glow moving while the game is held still under the advert.
  const float dt = Time::unscaled_delta_time();
  pulse_ += dt;
  // The alpha swings between 0.04 and 0.16, about once every 1.57 seconds.
  if (play_glow_) play_glow_->color.a = 0.10f + 0.06f * std::sin(pulse_ * 4.0f);

  const bool rewarded = what == Showing::rewarded;
  // Equality means the card is in the wrong state here, since it should be active exactly when the
  // advert is not rewarded.
  if (interstitial_card_->active_self() == rewarded) interstitial_card_->set_active(!rewarded);
  if (rewarded_card_->active_self() != rewarded) rewarded_card_->set_active(rewarded);

  // Stays true for a rewarded video, so its close button is there from the start, even before the
  // reward.
  bool can_close = true;
  if (rewarded) {
    const float left = rewarded_seconds_left();
    // The tick follows the service's own flag and not the clock reaching zero, so it appears only
    // once the reward is recorded.
    const bool done = svc.fullscreen().reward_given;
    if (countdown_->active_self() == done) countdown_->set_active(!done);
    if (reward_done_->active_self() != done) reward_done_->set_active(done);
    // The factor 560 is the track's width and must change with it. With 3 of 5 seconds left the
    // fill is 560 * 0.4 = 224 wide.
    progress_fill_->set_size(560.0f * clamp01(1.0f - left / rewarded_length()), 14);
    // Rounding up shows 4 for 3.2 seconds left, and 0 only when the time has run out.
    const int secs = static_cast<int>(std::ceil(left));
    if (secs != shown_seconds_) {
      shown_seconds_ = secs;
      seconds_text_->set_text(std::to_string(secs));
    }
  } else {
    const float in = interstitial_close_in();
    can_close = in <= 0;
    const int secs = static_cast<int>(std::ceil(in));
    // Zero is skipped because the timer gives way to the close button in that same frame. The next
    // interstitial starts again at 2, which differs from the remembered 1, so the text is
    // rewritten.
    if (secs != shown_close_in_ && secs > 0) {
      shown_close_in_ = secs;
      close_timer_text_->set_text(std::to_string(secs));
    }
  }
  if (close_->active_self() != can_close) close_->set_active(can_close);
  if (close_timer_->active_self() == can_close) close_timer_->set_active(!can_close);
}

}  // namespace nl::ads::detail
