/*
 * Turns a run into a text recording and plays it back to the same state. The recorder reads the
 * input at the start of a frame, keeps only what changed since the last one, and writes the line
 * at the frame's end, so that a checksum can go with it. The player sets up profile, seed and
 * clock, then injects a frame's changes, runs the engine for the recorded time and compares
 * checksums. Both sides call state_checksum at matching points, so changing what it covers, or in
 * which order, makes existing recordings stop matching.
 */
#include "platform/automation/replay.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/value.h"
#include "platform/core/wall_clock.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_store.h"

namespace nl {
namespace {

constexpr int kKeyCount = static_cast<int>(Key::count);
constexpr int kButtonCount = static_cast<int>(GamepadButton::count);
constexpr int kAxisCount = static_cast<int>(GamepadAxis::count);

// --- checksum --------------------------------------------------------------------------

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  // Mixes in one byte at a time, xor first and multiply second, so the order of the bytes counts
  // as well as their values.
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the object's own bytes, so T has to be a plain value without padding or pointers. 0.0
  // and -0.0 count as different.
  template <typename T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  // The length goes in before the characters, so that "ab" then "c" hashes differently from "a"
  // then "bc".
  void text(std::string_view s) {
    value(s.size());
    bytes(s.data(), s.size());
  }
};

// Only the content goes in, with no tag for its type. A list adds its length and then its elements
// by recursion; a value of no kind tested here adds nothing.
void hash_value(Fnv& f, const Value& v) {
  if (v.is_bool()) f.value(v.as_bool());
  else if (v.is_int()) f.value(v.as_int());
  else if (v.is_float()) f.value(v.as_double());
  else if (v.is_string()) f.text(v.as_string());
  else if (v.is_vec3()) f.value(v.as_vec3());
  else if (v.is_object() || v.is_component()) {
    // Addresses differ from run to run, and what they point at is hashed in its own place
    // (never followed here: a field may hold a pointer to something already destroyed).
    f.value(v.is_object() ? (v.as_object() ? 1 : 0) : (v.as_component() ? 2 : 0));
  } else if (const ValueList* l = v.as_list()) {
    f.value(l->size());
    for (const Value& e : *l) hash_value(f, e);
  }
}

// Objects are taken in the order the scene holds them and fields in the order of their type's
// list, so the same objects created in another order give another checksum.
void hash_scene(Fnv& f, Scene& scene) {
  f.value(scene.number());
  for (const auto& obj : scene.objects()) {
    f.text(obj->name());
    f.value(obj->active_in_hierarchy());
    const Vec3 p = obj->transform().position();
    const Quat q = obj->transform().rotation();
    f.value(p.x), f.value(p.y), f.value(p.z);
    f.value(q.x), f.value(q.y), f.value(q.z), f.value(q.w);
    // And the registered fields of its components: a run can differ in a counter before it
    // differs in a position (the nitro left, a combo, the time left).
    for (const auto& c : obj->components()) {
      const reflect::TypeInfo* type = reflect::type_of(*c);
      // Particles draw their own numbers, apart from the game's generator, so a second engine
      // in one process sees other sparks: they are looks, not state. A UI rectangle's size is
      // worked out when asked for, and asking moves an element the layout has not reached yet
      // (a hidden one): its Transform, hashed above, already says where the layout put it.
      if (!type || type->name == "ParticleSystem" || type->name == "RectTransform") continue;
      // The getters take an untyped pointer, so the component is first cast to its registered
      // type; without that cast its fields cannot be read and it is skipped.
      void* self = type->cast ? type->cast(c.get()) : nullptr;
      if (!self) continue;
      f.text(type->name);
      for (const reflect::FieldInfo& field : type->fields) {
        if (!field.get) continue;
        hash_value(f, field.get(self));
      }
    }
  }
}

}  // namespace

// The profile's keys are hashed in the order all() lists them, so the store used while recording
// and the one used while replaying must list them alike.
std::uint64_t state_checksum(Engine& engine) {
  Fnv f;
  hash_scene(f, engine.scenes().persistent());
  hash_scene(f, engine.scenes().active());
  for (const PrefEntry& e : Prefs::store().all()) {
    f.text(e.key);
    f.value(static_cast<int>(e.kind));
    switch (e.kind) {
      case PrefKind::int_: f.value(e.i); break;
      case PrefKind::float_: f.value(e.f); break;
      case PrefKind::string_: f.text(e.s); break;
    }
  }
  return f.h;
}

// --- recording ---------------------------------------------------------------------------

struct ReplayRecorder::Seen {
  // Everything starts as released or zero, so a key already held when recording begins is written
  // as a press in the first frame.
  std::array<bool, kKeyCount> keys{};
  std::array<bool, kButtonCount> buttons{};
  std::array<float, kAxisCount> axes{};
  // Empty until the first capture, which therefore writes the acceleration whatever it is.
  std::optional<Vec3> tilt;
  Vec2 pointer{0};
  Vec2 screen{0};
};

ReplayRecorder::ReplayRecorder(std::string path) : path_(std::move(path)), seen_(std::make_unique<Seen>()) {}

ReplayRecorder::~ReplayRecorder() { finish(); }

// A second call keeps the file already open, so a caller can try the path early and begin() will
// not truncate it again.
bool ReplayRecorder::open() {
  if (file_) return true;
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ReplayRecorder::begin(std::uint64_t seed, int start_scene) {
  if (!open()) return false;
  Replay r;
  r.seed = seed;
  r.scene = start_scene;
  const Vec2 screen = Input::screen_size();
  r.width = static_cast<int>(screen.x);
  r.height = static_cast<int>(screen.y);
  // The header already gives this size, so capture() writes a resize only once the screen differs
  // from it.
  seen_->screen = screen;
  r.ads = ads::ads_disabled() ? "off" : ads::provider_kind() == ads::ProviderKind::local ? "local" : "test";
  // Read once and pinned to that same second, so the run sees exactly the time that the header
  // hands to the player.
  r.clock = wall_clock::local_seconds_now();
  wall_clock::pin(r.clock);
  r.profile = Prefs::store().all();
  // Set before the write, so that finish() releases the pinned clock even when the header could
  // not be written.
  started_ = true;
  // Without the flush, a disk error could stay hidden in the buffer until many frames later.
  if (!write(r.header_text()) || std::fflush(file_) != 0) {
    if (error_.empty()) error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
    log::error("{}", error_);
    return false;
  }
  log::info("recording the run to {}", path_);
  return true;
}

// Updates seen_ as it compares, so it must run once per recorded frame: a change it has picked up
// is not reported again.
void ReplayRecorder::capture(ReplayFrame& f) {
  Seen& s = *seen_;
  f = ReplayFrame{};
  f.dt = Engine::current().time().unscaled_delta;
  for (int k = 1; k < kKeyCount; ++k) {
    const bool held = Input::key(static_cast<Key>(k));
    if (held != s.keys[k]) {
      f.keys.push_back({static_cast<std::uint8_t>(k), held});
      s.keys[k] = held;
    }
  }
  const Vec3 a = Input::acceleration();
  if (!s.tilt || *s.tilt != a) {
    f.tilt = a;
    s.tilt = a;
  }
  for (int i = 0; i < Input::touch_count(); ++i) {
    const Touch& t = Input::touch(i);
    if (t.phase == TouchPhase::stationary) continue;
    f.touches.push_back({t.id, static_cast<std::uint8_t>(t.phase), t.position});
  }
  for (int b = 0; b < kButtonCount; ++b) {
    const bool held = Input::gamepad_button(static_cast<GamepadButton>(b));
    if (held != s.buttons[b]) {
      f.buttons.push_back({static_cast<std::uint8_t>(b), held});
      s.buttons[b] = held;
    }
  }
  for (int x = 0; x < kAxisCount; ++x) {
    const float v = Input::gamepad_axis(static_cast<GamepadAxis>(x));
    if (v != s.axes[x]) {
      f.axes.push_back({static_cast<std::uint8_t>(x), v});
      s.axes[x] = v;
    }
  }
  // Written together because the player injects them in one call. A pointer that moved without a
  // wheel turn goes out with a wheel of 0 0.
  const Vec2 wheel = Input::wheel(), pointer = Input::pointer_position();
  if (wheel != Vec2(0) || pointer != s.pointer) {
    f.wheel = wheel;
    f.pointer = pointer;
    s.pointer = pointer;
  }
  const Vec2 screen = Input::screen_size();
  if (screen != s.screen) {
    f.resize = screen;
    s.screen = screen;
  }
}

void ReplayRecorder::begin_frame() {
  if (!file_ || !started_) return;
  capture(current_);
  in_frame_ = true;
}

// in_frame_ pairs this with begin_frame(), so an end without a captured frame adds no line. The
// count goes up first: the 60th frame makes frames_ 60 and gets a checksum, the next one to get it
// is the 120th.
void ReplayRecorder::end_frame() {
  if (!file_ || !in_frame_) return;
  in_frame_ = false;
  ++frames_;
  if (frames_ % kReplayChecksumEvery == 0) current_.checksum = state_checksum(Engine::current());
  // The first frame has to spell out its time, since the reader refuses "=" there.
  const std::string line = frame_text(current_, frames_ > 1 ? &previous_ : nullptr) + "\n";
  write(line);
  previous_ = std::move(current_);
}

// After the first error nothing more is written, so the file does not go on past a gap and error_
// keeps the first cause.
bool ReplayRecorder::write(const std::string& text) {
  if (!error_.empty()) return false;
  if (std::fwrite(text.data(), 1, text.size(), file_) == text.size() && !std::ferror(file_)) return true;
  error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
  log::error("{}; the rest of this run is not recorded", error_);
  return false;
}

void ReplayRecorder::finish() {
  if (!file_) return;
  // open() without begin() leaves an empty file, and there is no pinned clock to release.
  if (!started_) {
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  // The state after the last frame, deferred destroys included (the player takes it at the
  // same point: after its last step).
  last_checksum_ = Engine::has_current() ? state_checksum(Engine::current()) : 0;
  char end[64];
  // Sixteen digits with leading zeros: the reader relies on that width to tell a whole end line
  // from a cut one.
  std::snprintf(end, sizeof end, "end %ld %016llx\n", frames_, static_cast<unsigned long long>(last_checksum_));
  // A recording that lost frames gets no end line: it reads back as cut short.
  bool ok = error_.empty() && write(end);
  // fwrite may only have filled the buffer, so a full disk can first show up at the flush or the
  // close.
  if (std::fflush(file_) != 0 && error_.empty()) error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
  if (std::fclose(file_) != 0 && error_.empty()) error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
  file_ = nullptr;
  ok = ok && error_.empty();
  if (!ok) log::error("could not finish the recording {}: {}", path_, error_);
  else log::info("recorded {} frames to {}", frames_, path_);
  wall_clock::unpin();
  started_ = false;
}

// --- playing back ------------------------------------------------------------------------

ReplayPlayer::ReplayPlayer(const Replay& replay)
    : replay_(replay), count_(static_cast<long>(replay.frames.size())) {}

// Only a reference to the header is kept, so the caller's Replay must outlive the player.
ReplayPlayer::ReplayPlayer(const Replay& header, long frame_count, std::unique_ptr<ReplayReader> stream)
    : replay_(header), stream_(std::move(stream)), count_(frame_count) {}

ReplayPlayer::~ReplayPlayer() = default;

// Profile, seed and clock have to be in place before the scene loads, because its objects may read
// them as they start.
bool ReplayPlayer::start(Engine& engine) {
  Prefs::set_store(std::make_unique<MemoryPrefsStore>(replay_.profile));
  engine.random().set_seed(replay_.seed);
  wall_clock::pin(replay_.clock);
  next_ = 0;
  diverged_at_ = -1;
  if (!engine.scenes().load_scene_now(replay_.scene)) return false;
  // With no frames step() never runs the engine, so the final checksum is taken here.
  if (frame_count() == 0) last_checksum_ = state_checksum(engine);
  return true;
}

bool ReplayPlayer::step(Engine& engine) {
  if (next_ >= frame_count() || !stream_error_.empty()) return false;
  if (stream_) {
    std::string why;
    const int got = stream_->next(streamed_, why);
    if (got != ReplayReader::kFrame) {
      // kDone is an error here too: frames are still due, so the stream holds fewer than
      // frame_count() promised.
      stream_error_ = got == ReplayReader::kBad ? why : "it ended early";
      return false;
    }
    current_ = &streamed_;
  } else {
    current_ = &replay_.frames[static_cast<size_t>(next_)];
  }
  const ReplayFrame& f = *current_;
  for (const auto& k : f.keys) Input::inject_key(static_cast<Key>(k.key), k.down);
  if (f.tilt) Input::inject_tilt(*f.tilt);
  for (const auto& t : f.touches) Input::inject_touch(t.id, t.position, static_cast<TouchPhase>(t.phase));
  for (const auto& b : f.buttons) Input::inject_gamepad_button(static_cast<GamepadButton>(b.button), b.down);
  for (const auto& a : f.axes) Input::inject_gamepad_axis(static_cast<GamepadAxis>(a.axis), a.value);
  if (f.wheel && f.pointer) Input::inject_wheel(*f.wheel, *f.pointer);
  if (f.resize) Input::inject_resize(static_cast<int>(f.resize->x), static_cast<int>(f.resize->y));
  // end_frame() needs the number of the frame that engine.frame() is running; -1 outside it keeps
  // any other engine frame from being compared.
  playing_ = next_;
  engine.frame(f.dt);
  playing_ = -1;
  ++next_;
  if (next_ == frame_count()) last_checksum_ = state_checksum(engine);
  return true;
}

void ReplayPlayer::end_frame() {
  if (playing_ < 0 || !checkpoints_ || !current_) return;
  const ReplayFrame& f = *current_;
  // Only the first difference is kept. It is counted from 1, as the recorder counts: the
  // checkpoint of its 60th frame is compared while playing_ is 59 and reported as 60.
  if (f.checksum && diverged_at_ < 0 && *f.checksum != state_checksum(Engine::current())) diverged_at_ = playing_ + 1;
}

bool ReplayPlayer::ok() const {
  return stream_error_.empty() && diverged_at_ < 0 && next_ == frame_count() && (!replay_.end_checksum || *replay_.end_checksum == last_checksum_);
}

bool ReplayPlayer::matched() const {
  return stream_error_.empty() && diverged_at_ < 0 && next_ == frame_count() && replay_.end_checksum && *replay_.end_checksum == last_checksum_;
}

// The order of the tests decides which reason is given: a run that differed and was then stopped
// early reports the difference, not the missing frames.
std::string ReplayPlayer::verdict() const {
  char sum[24];
  std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(last_checksum_));
  if (!stream_error_.empty())
    return "replay stopped after " + std::to_string(next_) + " of " + std::to_string(frame_count()) +
           " frames: the recording changed while it played (" + stream_error_ + ")";
  if (diverged_at_ >= 0)
    return "replay differs from the recording: first at frame " + std::to_string(diverged_at_) + " of " +
           std::to_string(frame_count());
  if (next_ < frame_count())
    return "replay stopped after " + std::to_string(next_) + " of " + std::to_string(frame_count()) + " frames";
  if (!replay_.end_checksum)
    return "replayed " + std::to_string(next_) + " frames; the recording was cut short, so only its checkpoints were compared (state " + sum + ")";
  if (*replay_.end_checksum != last_checksum_)
    return "replay differs from the recording: the final state is " + std::string(sum);
  return "replay matches the recording: " + std::to_string(next_) + " frames, final state " + sum;
}

}  // namespace nl
