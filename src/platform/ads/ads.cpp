/*
 * Keeps one record per advert in a single service and lets the public advert classes reach it by
 * id. A load passes to the provider, whose result changes the record's state and posts an event;
 * delivery then looks the record up again and calls its sink, which picks the matching callback.
 * State changes come before their events, so a callback sees the new state. Full-screen adverts
 * share one slot, and closing it also releases the game if it was held.
 */
#include "platform/ads/ads.h"

#include <algorithm>

#include "platform/ads/service.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace nl::ads {
namespace detail {

namespace {
// Starts at 1 because 0 means no advert in the full-screen slot and the rewarded id, and marks the
// initialisation event in the queue.
std::uint32_t g_next_id = 1;  // never reused, so a stale id after reset() finds nothing
}

Service::Service() : provider_(make_test_provider(false)) {}
Service::~Service() = default;

// The full-screen slot is ended rather than just dropped with the units, since a game held under
// an advert would otherwise stay suspended.
void Service::configure(ProviderKind kind, bool disabled) {
  units_.clear();
  queue_.clear();
  rewarded_id_ = 0;
  end_fullscreen();
  initialised_ = false;
  init_done_ = {};
  disabled_ = disabled;
  provider_ = kind == ProviderKind::local ? make_local_provider(disabled) : make_test_provider(disabled);
}

// Callers keep the id, not a pointer, because adding or erasing units can move the others.
std::uint32_t Service::create(Format f, std::string_view unit_id, std::function<void(Signal)> sink) {
  Unit u;
  u.id = g_next_id++;
  u.format = f;
  u.unit_id = std::string(unit_id);
  u.sink = std::move(sink);
  units_.push_back(std::move(u));
  return units_.back().id;
}

// Ends the full-screen hold first if this advert is showing. Events already taken into the current
// delivery round are not erased here; deliver() skips them when find() fails.
void Service::remove(std::uint32_t id) {
  if (fullscreen_.id == id) end_fullscreen();
  units_.erase(std::remove_if(units_.begin(), units_.end(), [&](const Unit& u) { return u.id == id; }), units_.end());
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Event& e) { return e.id == id; }), queue_.end());
  if (id == rewarded_id_) rewarded_id_ = 0;
}

Unit* Service::find(std::uint32_t id) {
  for (auto& u : units_)
    if (u.id == id) return &u;
  return nullptr;
}

// Creates the shared unit on first use and again after configure() has cleared the id. The sink
// reads the callbacks at delivery time, so one assigned after the load still runs. The reference
// holds only until units are added or removed.
Unit& Service::rewarded_unit() {
  if (Unit* u = find(rewarded_id_)) return *u;
  rewarded_id_ = create(Format::rewarded, "", [](Signal s) {
    auto& v = RewardBasedVideoAd::instance();
    std::function<void()> fn;
    switch (s) {
      case Signal::loaded:
        fn = v.on_ad_loaded;
        break;
      case Signal::failed:
        fn = v.on_ad_failed_to_load;
        break;
      case Signal::rewarded:
        fn = v.on_ad_rewarded;
        break;
      case Signal::closed:
        fn = v.on_ad_closed;
        break;
      case Signal::initialised:
        break;
    }
    // fn is a copy, so the callback may replace or clear the one it was called from.
    if (fn) fn();
  });
  return *find(rewarded_id_);
}

// Failed, idle and spent units can start a load, and so can a loaded banner, which refreshes it.
void Service::load(std::uint32_t id) {
  Unit* u = find(id);
  if (!u) return;
  // A load already under way counts; a loaded rewarded video is kept (the SDK keeps it).
  if (u->state == State::loading || u->state == State::showing) return;
  if (u->state == State::loaded && u->format != Format::banner) return;
  u->state = State::loading;
  // Rises with each started load, so units can be ordered by when their load began.
  u->load_order = ++load_counter_;
  provider_->begin_load(*this, *u);
}

// Only a unit still loading can settle, so a late or repeated result changes nothing and posts no
// second event.
void Service::settle_load(Unit& u, bool ok) {
  if (u.state != State::loading) return;
  u.state = ok ? State::loaded : State::failed;
  post(u.id, ok ? Signal::loaded : Signal::failed);
}

// Returns false and changes nothing for an unknown id, a banner, an advert that is not loaded, or
// while another is showing.
bool Service::show_fullscreen(std::uint32_t id) {
  Unit* u = find(id);
  if (!u || u->state != State::loaded || u->format == Format::banner) return false;
  if (fullscreen_.id != 0) return false;  // one full-screen advert at a time
  u->state = State::showing;
  fullscreen_ = FullScreen{id, u->format, 0, false};
  // The local adverts cover the whole game as a phone's do, and hold it still as a phone
  // pauses an app under one: the run's clock and physics wait until the advert closes.
  if (provider_->holds_game_under_full_screen()) {
    Time::set_suspended(true);
    holding_game_ = true;
  }
  return true;
}

// holding_game_ limits the release to a suspension made by show_fullscreen(), and makes repeated
// calls harmless.
void Service::end_fullscreen() {
  fullscreen_ = {};
  if (holding_game_) {
    Time::set_suspended(false);
    holding_game_ = false;
  }
}

void Service::close_fullscreen() {
  Unit* u = find(fullscreen_.id);
  // The id is copied because end_fullscreen() clears the slot before the closed event is posted.
  const std::uint32_t id = fullscreen_.id;
  end_fullscreen();
  if (!u) return;
  // A shown interstitial is spent; the shared rewarded video waits for its next load.
  u->state = u->format == Format::interstitial ? State::spent : State::idle;
  post(id, Signal::closed);
}

// Pays at most once per showing, and only while a rewarded video holds the slot, so it must come
// before close_fullscreen().
void Service::give_reward() {
  if (fullscreen_.id == 0 || fullscreen_.format != Format::rewarded || fullscreen_.reward_given) return;
  fullscreen_.reward_given = true;
  post(fullscreen_.id, Signal::rewarded);
}

void Service::initialise(std::function<void()> done) {
  init_done_ = std::move(done);
  provider_->initialise(*this);
}

// Posts once; further calls do nothing until configure() clears the flag.
void Service::mark_initialised() {
  if (initialised_) return;
  initialised_ = true;
  post(0, Signal::initialised);
}

// With no pump the callbacks run inside this call and may remove units, so callers finish their
// state changes first and do not touch the unit afterwards.
void Service::post(std::uint32_t id, Signal s) {
  queue_.push_back({id, s});
  if (pumps == 0) deliver();
}

// Swapping the queue out gives each round a fixed list. If a loaded callback starts a load that
// settles at once, the new event lands in queue_ and waits; without a pump the last line runs
// further rounds until the queue is empty.
void Service::deliver() {
  if (delivering_now_) return;  // events posted by a callback wait for the next round
  delivering_now_ = true;
  delivering_.clear();
  delivering_.swap(queue_);
  for (const Event& e : delivering_) {
    if (e.id == 0) {
      // Called through a copy, since the callback may reconfigure the service and clear
      // init_done_.
      if (auto fn = init_done_) fn();
      continue;
    }
    Unit* u = find(e.id);
    if (!u || !u->sink) continue;  // destroyed meanwhile
    auto sink = u->sink;           // the callback may destroy the unit
    sink(e.signal);
  }
  delivering_.clear();
  delivering_now_ = false;
  if (pumps == 0 && !queue_.empty()) deliver();
}

Service& service() {
  static Service s;
  return s;
}

}  // namespace detail

using detail::Format;
using detail::service;
using detail::Signal;
using detail::State;

void configure(ProviderKind kind, bool disabled) { service().configure(kind, disabled); }
ProviderKind provider_kind() { return service().kind(); }
bool ads_disabled() { return service().disabled(); }

bool parse_provider(std::string_view name, ProviderKind& out) {
  if (name == "local")
    out = ProviderKind::local;
  else if (name == "test")
    out = ProviderKind::test;
  else
    return false;
  return true;
}

void initialise(std::string_view app_id, std::function<void()> on_complete) {
  log::debug("ads: initialising for {}", app_id);
  service().initialise(std::move(on_complete));
}
bool initialised() { return service().initialised(); }

namespace {
std::string g_house_title = "nitrolane";
std::string g_house_tagline = "18 cars. One endless highway.";
}  // namespace
void set_house_advert(std::string title, std::string tagline) {
  g_house_title = std::move(title);
  g_house_tagline = std::move(tagline);
}
const std::string& house_title() { return g_house_title; }
const std::string& house_tagline() { return g_house_tagline; }

// The rewarded object outlives the units that configure() drops, so its callbacks are cleared
// separately.
void reset() {
  RewardBasedVideoAd::instance().clear_callbacks();
  service().configure(ProviderKind::test, false);
}

// --- BannerView
BannerView::BannerView(std::string_view unit_id, AdSize size, AdPosition position) {
  // The sink captures this, so the view must stay at one address and remove its unit before it
  // dies, which the destructor does.
  id_ = service().create(Format::banner, unit_id, [this](Signal s) {
    std::function<void()> fn = s == Signal::loaded   ? on_ad_loaded
                               : s == Signal::failed ? on_ad_failed_to_load
                                                     : nullptr;
    if (fn) fn();
  });
  if (detail::Unit* u = service().find(id_)) {
    u->size = size;
    u->position = position;
  }
}
BannerView::~BannerView() { destroy(); }
void BannerView::load_ad(const AdRequest&) { service().load(id_); }
// Only lifts the hidden flag; the banner counts as visible once it is also loaded.
void BannerView::show() {
  if (auto* u = service().find(id_)) u->hidden = false;
}
void BannerView::hide() {
  if (auto* u = service().find(id_)) u->hidden = true;
}
// id_ is kept, and since ids are not reused, later calls find no unit and a second destroy() is
// harmless.
void BannerView::destroy() { service().remove(id_); }
bool BannerView::is_loaded() const {
  auto* u = service().find(id_);
  return u && u->state == State::loaded;
}
bool BannerView::is_visible() const {
  auto* u = service().find(id_);
  return u && u->state == State::loaded && !u->hidden;
}
bool BannerView::is_destroyed() const { return service().find(id_) == nullptr; }

// --- InterstitialAd
InterstitialAd::InterstitialAd(std::string_view unit_id) {
  id_ = service().create(Format::interstitial, unit_id, [this](Signal s) {
    std::function<void()> fn;
    if (s == Signal::loaded)
      fn = on_ad_loaded;
    else if (s == Signal::failed)
      fn = on_ad_failed_to_load;
    else if (s == Signal::closed)
      fn = on_ad_closed;
    if (fn) fn();
  });
}
InterstitialAd::~InterstitialAd() { destroy(); }
void InterstitialAd::load_ad(const AdRequest&) { service().load(id_); }
bool InterstitialAd::is_loaded() const {
  auto* u = service().find(id_);
  return u && u->state == State::loaded;
}
void InterstitialAd::show() { service().show_fullscreen(id_); }
bool InterstitialAd::is_showing() const {
  auto* u = service().find(id_);
  return u && u->state == State::showing;
}
void InterstitialAd::destroy() { service().remove(id_); }

// --- RewardBasedVideoAd
RewardBasedVideoAd& RewardBasedVideoAd::instance() {
  static RewardBasedVideoAd v;
  return v;
}
// The unit id is replaced even when load() then keeps the current video or the load under way.
void RewardBasedVideoAd::load_ad(const AdRequest&, std::string_view unit_id) {
  detail::Unit& u = service().rewarded_unit();
  u.unit_id = std::string(unit_id);
  service().load(u.id);
}
bool RewardBasedVideoAd::is_loaded() const { return service().rewarded_unit().state == State::loaded; }
void RewardBasedVideoAd::show() { service().show_fullscreen(service().rewarded_unit().id); }
bool RewardBasedVideoAd::is_showing() const { return service().rewarded_unit().state == State::showing; }
void RewardBasedVideoAd::clear_callbacks() {
  on_ad_loaded = {};
  on_ad_failed_to_load = {};
  on_ad_rewarded = {};
  on_ad_closed = {};
}

// --- What is on screen
Showing showing() {
  const auto& fs = service().fullscreen();
  if (fs.id == 0) return Showing::none;
  return fs.format == Format::rewarded ? Showing::rewarded : Showing::interstitial;
}

// A banner stays in the loaded state while shown, unlike full-screen adverts, so loaded and not
// hidden is the whole test.
bool banner_on_screen() {
  for (const auto& u : service().units())
    if (u.format == Format::banner && u.state == State::loaded && !u.hidden) return true;
  return false;
}

}  // namespace nl::ads
