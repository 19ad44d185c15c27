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

namespace nl::ads::detail {

namespace {

constexpr int kSortOrder = 30000;  // above every game canvas
constexpr Color kCard{0.09f, 0.10f, 0.14f, 1};
constexpr Color kCardBottom{0.05f, 0.05f, 0.08f, 1};
constexpr Color kAccent{1.0f, 0.50f, 0.12f, 1};
constexpr Color kAccentDeep{0.88f, 0.24f, 0.05f, 1};
constexpr Color kInk{1, 1, 1, 1};
constexpr Color kMuted{1, 1, 1, 0.55f};

GameObject& node(Scene& s, GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject& o = s.create(name, &parent.transform());
  o.add<RectTransform>().place(anchor, {0.5f, 0.5f}, pos, size);
  return o;
}

Image& image(Scene& s, GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
             float radius = 0, bool catches = false) {
  GameObject& o = node(s, parent, name, anchor, pos, size);
  Image& img = o.add<Image>();
  img.color = c;
  img.corner_radius = radius;
  img.raycast_target = catches;
  return img;
}

Text& text(Scene& s, GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& t,
           float font, Color c, bool bold = true) {
  GameObject& o = node(s, parent, name, anchor, pos, size);
  Text& tx = o.add<Text>();
  tx.set_text(t);
  tx.font_size = font;
  tx.color = c;
  tx.bold = bold;
  return tx;
}

// The little "Ad" badge every advert carries.
void badge(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float k = 1) {
  Image& b = image(s, parent, "adbadge", anchor, pos, {44 * k, 24 * k}, {1.0f, 0.82f, 0.2f, 1}, 5 * k);
  text(s, b.game_object(), "adbadgetext", {0.5f, 0.5f}, {0, 0}, {44 * k, 24 * k}, "Ad", 16 * k,
       {0.1f, 0.08f, 0.02f, 1});
}

// A right-pointing triangle drawn from three rounded bars (no glyph needed).
void play_icon(Scene& s, GameObject& parent, Vec2 pos, float size, Color c) {
  GameObject& icon = node(s, parent, "playicon", {0.5f, 0.5f}, pos, {size, size});
  for (int i = 0; i < 2; ++i) {
    Image& bar = image(s, icon, "playbar", {0.5f, 0.5f}, {size * 0.05f, (i == 0 ? 1.f : -1.f) * size * 0.2f},
                       {size * 0.62f, size * 0.16f}, c, size * 0.08f);
    bar.game_object().get<RectTransform>()->rotation = i == 0 ? -33.f : 33.f;
  }
  image(s, icon, "playback", {0.5f, 0.5f}, {-size * 0.22f, 0}, {size * 0.16f, size * 0.62f}, c, size * 0.08f);
}

void cross(Scene& s, GameObject& parent, float size, Color c) {
  for (int i = 0; i < 2; ++i) {
    Image& bar = image(s, parent, "crossbar", {0.5f, 0.5f}, {0, 0}, {size, size * 0.16f}, c, size * 0.08f);
    bar.game_object().get<RectTransform>()->rotation = i == 0 ? 45.f : -45.f;
  }
}

void tick_mark(Scene& s, GameObject& parent, Vec2 pos, float size, Color c) {
  GameObject& t = node(s, parent, "tick", {0.5f, 0.5f}, pos, {size, size});
  Image& a = image(s, t, "tickshort", {0.5f, 0.5f}, {-size * 0.2f, -size * 0.08f}, {size * 0.42f, size * 0.16f}, c,
                   size * 0.08f);
  a.game_object().get<RectTransform>()->rotation = -45.f;
  Image& b =
      image(s, t, "ticklong", {0.5f, 0.5f}, {size * 0.12f, size * 0.06f}, {size * 0.8f, size * 0.16f}, c, size * 0.08f);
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
    Image& strip = image(s, root, "adbanner", {0.5f, 1}, {0, -40}, {640, 72}, kCard, 10, true);
    strip.gradient = true;
    strip.gradient_bottom = kCardBottom;
    strip.outline_width = 1.5f;
    strip.outline_color = {1, 1, 1, 0.12f};
    strip.shadow_size = 12;
    banner_ = &strip.game_object();
    badge(s, *banner_, {0, 0.5f}, {38, 0}, 0.8f);
    Image& accent = image(s, *banner_, "accent", {0, 0.5f}, {70, 0}, {6, 44}, kAccent, 3);
    (void)accent;
    text(s, *banner_, "title", {0.5f, 0.5f}, {-30, 8}, {420, 34}, house_title(), 28, kInk);
    text(s, *banner_, "tagline", {0.5f, 0.5f}, {-30, -18}, {420, 22}, house_tagline(), 16, kMuted, false);
    Image& go = image(s, *banner_, "go", {1, 0.5f}, {-44, 0}, {56, 44}, kAccent, 10);
    go.gradient = true;
    go.gradient_bottom = kAccentDeep;
    play_icon(s, go.game_object(), {2, 0}, 24, kInk);
  }

  // Full-screen: a dimmed backdrop that swallows every touch, and one card.
  {
    Image& dim = image(s, root, "adfullscreen", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.01f, 0.01f, 0.03f, 0.92f}, 0, true);
    dim.game_object().get<RectTransform>()->stretch();
    full_ = &dim.game_object();

    Image& card = image(s, *full_, "adcard", {0.5f, 0.5f}, {0, 0}, {860, 500}, kCard, 22, true);
    card.gradient = true;
    card.gradient_bottom = kCardBottom;
    card.outline_width = 2;
    card.outline_color = {1, 1, 1, 0.10f};
    card.shadow_size = 40;
    card.shadow_offset = {0, -10};
    card.shadow_color = {0, 0, 0, 0.6f};
    badge(s, card.game_object(), {0, 1}, {48, -34});

    // The "screen" of the advert: a warm panel with a big play button.
    Image& screen =
        image(s, card.game_object(), "adscreen", {0.5f, 0.5f}, {0, 46}, {760, 300}, {0.16f, 0.08f, 0.22f, 1}, 14);
    screen.gradient = true;
    screen.gradient_bottom = {0.55f, 0.16f, 0.06f, 1};
    for (int i = 0; i < 6; ++i) {
      const float y = -110.0f + 44.0f * static_cast<float>(i);
      const float w = 160.0f + 70.0f * static_cast<float>((i * 37) % 5);
      image(s, screen.game_object(), "streak", {0.5f, 0.5f}, {-200.0f + 60.0f * static_cast<float>(i % 3), y}, {w, 3},
            {1, 1, 1, 0.10f + 0.03f * static_cast<float>(i % 3)}, 1.5f);
    }
    Image& glow = image(s, screen.game_object(), "playglow", {0.5f, 0.5f}, {0, 10}, {120, 120}, {1, 1, 1, 0.12f}, 60);
    glow.shadow_size = 30;
    glow.shadow_offset = {0, 0};
    glow.shadow_color = {1.0f, 0.6f, 0.2f, 0.35f};
    play_glow_ = &glow;
    Image& disc = image(s, screen.game_object(), "playdisc", {0.5f, 0.5f}, {0, 10}, {96, 96}, kAccent, 48);
    disc.gradient = true;
    disc.gradient_bottom = kAccentDeep;
    play_icon(s, disc.game_object(), {4, 0}, 44, kInk);
    text(s, screen.game_object(), "adtitle", {0.5f, 0}, {0, 44}, {700, 50}, house_title(), 44, kInk);

    interstitial_card_ = &node(s, card.game_object(), "interstitial", {0.5f, 0}, {0, 60}, {760, 70});
    text(s, *interstitial_card_, "tagline", {0.5f, 0.5f}, {0, 0}, {700, 40}, house_tagline(), 24, kMuted, false);

    rewarded_card_ = &node(s, card.game_object(), "rewarded", {0.5f, 0}, {0, 60}, {760, 70});
    countdown_ = &node(s, *rewarded_card_, "countdown", {0.5f, 0.5f}, {0, 0}, {760, 70});
    Image& track = image(s, *countdown_, "track", {0.5f, 0.5f}, {-40, 0}, {560, 14}, {1, 1, 1, 0.12f}, 7);
    GameObject& fill = s.create("fill", &track.game_object().transform());
    auto& frt = fill.add<RectTransform>();
    frt.place({0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 14});
    Image& fimg = fill.add<Image>();
    fimg.raycast_target = false;
    fimg.color = {1.0f, 0.70f, 0.28f, 1};
    fimg.gradient = true;
    fimg.gradient_bottom = kAccentDeep;
    fimg.corner_radius = 7;
    progress_fill_ = &frt;
    Image& secs_disc = image(s, *countdown_, "secondsdisc", {0.5f, 0.5f}, {300, 0}, {56, 56}, {1, 1, 1, 0.08f}, 28);
    secs_disc.outline_width = 2;
    secs_disc.outline_color = kAccent;
    seconds_text_ = &text(s, secs_disc.game_object(), "seconds", {0.5f, 0.5f}, {0, 0}, {56, 56}, "5", 28, kInk);
    reward_done_ = &node(s, *rewarded_card_, "rewarddone", {0.5f, 0.5f}, {0, 0}, {760, 70});
    Image& ok = image(s, *reward_done_, "okdisc", {0.5f, 0.5f}, {0, 0}, {64, 64}, {0.2f, 0.78f, 0.42f, 1}, 32);
    ok.shadow_size = 16;
    ok.shadow_offset = {0, 0};
    ok.shadow_color = {0.2f, 0.9f, 0.5f, 0.45f};
    tick_mark(s, ok.game_object(), {2, -2}, 34, kInk);

    // Close: a round button in the card's corner; before it may be used, a small timer.
    Image& close = image(s, card.game_object(), "adclose", {1, 1}, {-36, -36}, {48, 48}, {1, 1, 1, 0.14f}, 24, true);
    close.outline_width = 1.5f;
    close.outline_color = {1, 1, 1, 0.35f};
    cross(s, close.game_object(), 22, kInk);
    Button& btn = close.game_object().add<Button>();
    btn.on_click = [] { close_full_screen_advert(); };
    close_ = &close.game_object();
    Image& timer = image(s, card.game_object(), "adclosetimer", {1, 1}, {-36, -36}, {48, 48}, {1, 1, 1, 0.06f}, 24);
    timer.outline_width = 1.5f;
    timer.outline_color = {1, 1, 1, 0.2f};
    close_timer_ = &timer.game_object();
    close_timer_text_ = &text(s, *close_timer_, "closein", {0.5f, 0.5f}, {0, 0}, {48, 48}, "2", 22, kMuted);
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
    }
    return;
  }
  const bool banner = banner_on_screen();
  if (!built_) {
    if (!banner && what == Showing::none) return;
    build();
  }
  // A full-screen advert covers the banner.
  if (banner_->active_self() != (banner && what == Showing::none)) banner_->set_active(banner && what == Showing::none);
  const bool full = what != Showing::none;
  if (full_->active_self() != full) full_->set_active(full);
  if (!full) return;

  const float dt = Time::unscaled_delta_time();
  pulse_ += dt;
  if (play_glow_) play_glow_->color.a = 0.10f + 0.06f * std::sin(pulse_ * 4.0f);

  const bool rewarded = what == Showing::rewarded;
  if (interstitial_card_->active_self() == rewarded) interstitial_card_->set_active(!rewarded);
  if (rewarded_card_->active_self() != rewarded) rewarded_card_->set_active(rewarded);

  bool can_close = true;
  if (rewarded) {
    const float left = rewarded_seconds_left();
    const bool done = svc.fullscreen().reward_given;
    if (countdown_->active_self() == done) countdown_->set_active(!done);
    if (reward_done_->active_self() != done) reward_done_->set_active(done);
    progress_fill_->set_size(560.0f * clamp01(1.0f - left / rewarded_length()), 14);
    const int secs = static_cast<int>(std::ceil(left));
    if (secs != shown_seconds_) {
      shown_seconds_ = secs;
      seconds_text_->set_text(std::to_string(secs));
    }
  } else {
    const float in = interstitial_close_in();
    can_close = in <= 0;
    const int secs = static_cast<int>(std::ceil(in));
    if (secs != shown_close_in_ && secs > 0) {
      shown_close_in_ = secs;
      close_timer_text_->set_text(std::to_string(secs));
    }
  }
  if (close_->active_self() != can_close) close_->set_active(can_close);
  if (close_timer_->active_self() == can_close) close_timer_->set_active(!can_close);
}

}  // namespace nl::ads::detail
