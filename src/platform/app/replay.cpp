/*
 * Records a run as text and plays it back to check that the game reaches the same state. A
 * recording is a header (seed, start scene, screen size, adverts, clock, profile) followed by one
 * line per frame holding the frame time and the input that changed; parse() reads back what
 * header_text() and frame_text() write, so the three must change together. ReplayRecorder writes
 * those lines around the engine's frames, while ReplayPlayer restores the starting conditions,
 * injects each line's input and runs the engine with the recorded time. Both sides call
 * state_checksum() at the same points, and equal sums mean equal runs. ReplayMode ties this to the
 * command line and expects prepare() first, then modules_added(), then run() or starting() and
 * finished().
 */
#include "platform/app/replay.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/app/benchmark_mode.h"
#include "platform/app/cli.h"
#include "platform/app/engine_setup.h"
#include "platform/app/modules.h"
#include "platform/core/engine.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/value.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/wall_clock.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_store.h"
#if NL_APP_HAS_ADS
#include "platform/ads/ads.h"
#endif
#if NL_APP_HAS_RENDER
#include "platform/render/render_system.h"
#endif

namespace nl {
namespace {

// The counts size the arrays in Seen, and the button and axis counts also bound what parse()
// accepts. Frames keep these indexes as std::uint8_t, so none of the enums may grow past 256
// entries.
constexpr int kKeyCount = static_cast<int>(Key::count);
constexpr int kButtonCount = static_cast<int>(GamepadButton::count);
constexpr int kAxisCount = static_cast<int>(GamepadAxis::count);

// --- text helpers ----------------------------------------------------------------------

void put_float(std::string& out, float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // reads back bit for bit
  out += buf;
}

// Writes a text so that split_words() reads it back as one word, even when it is empty or holds
// spaces or line breaks. Any new escape must be added on both sides.
void put_quoted(std::string& out, const std::string& s) {
  out += '"';
  // The unsigned type matters: bytes from 0x80 up, such as UTF-8 sequences, compare above 0x20 and
  // pass through unchanged, and the format below prints exactly two digits. Byte 0x1F becomes
  // \x1f.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

const char* phase_letter(TouchPhase p) {
  switch (p) {
    case TouchPhase::began: return "b";
    case TouchPhase::moved: return "m";
    case TouchPhase::stationary: return "s";
    case TouchPhase::ended: return "e";
    case TouchPhase::canceled: return "c";
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // when a new phase is left out.
  return "s";
}

// Splits a line into words; a word in double quotes may hold spaces and escapes.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error) {
  // Cleared first because parse() reuses one vector for line after line. A blank line gives no
  // words and still succeeds, which is how parse() skips it.
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // Trailing blanks, or the carriage return of a file saved with Windows line ends, stop here
    // instead of adding an empty word.
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          w += c;
          continue;
        }
        // A backslash as the last character leaves closed false, so the line is refused below as
        // an unclosed text.
        if (i >= line.size()) break;
        const char e = line[i++];
        switch (e) {
          case 'n': w += '\n'; break;
          case 't': w += '\t'; break;
          case '"': w += '"'; break;
          case '\\': w += '\\'; break;
          case 'x': {
            unsigned v = 0;
            // Exactly two hex digits must follow: the length test keeps the read inside the line,
            // and the pointer test refuses a second character that is no digit. For \x1f v becomes
            // 31, while \x1g stops one character early and fails.
            if (i + 2 > line.size() || std::from_chars(line.data() + i, line.data() + i + 2, v, 16).ptr != line.data() + i + 2) {
              error = "a bad \\x escape";
              return false;
            }
            w += static_cast<char>(v);
            i += 2;
            break;
          }
          default: error = std::string("an unknown escape \\") + e; return false;
        }
      }
      if (!closed) {
        error = "a text without its closing quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    }
    // A quoted empty text arrives here as an empty word and is kept, so an empty profile string
    // still counts as the fourth word of its line.
    words.push_back(std::move(w));
  }
  return true;
}

// Succeeds only if the whole text is a number that fits T: 12x stops at the x and fails, as does a
// value too large for T or a minus sign for an unsigned T. With base 16 there must be no 0x
// prefix.
template <typename T>
bool read_int(const std::string& s, T& out, int base = 10) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Uses the same whole-text rule as read_int(). errno is cleared first because strtof sets it on a
// range error but does not reset it on success, so an old ERANGE would refuse a good number.
bool read_float(const std::string& s, float& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno != ERANGE;
}

// --- checksum --------------------------------------------------------------------------

struct Fnv {
  // The running state: each byte is xored in and then multiplied, so the order of the bytes
  // matters as well as their values. Changing a constant here makes the sums in existing
  // recordings stop matching.
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the bytes as they lie in memory, so the type passed counts as well as the value: true
  // feeds one byte, the int 1 feeds sizeof(int) bytes. Changing the type of a hashed value
  // therefore changes the checksum.
  template <typename T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  void text(std::string_view s) {
    // The length goes in first so that neighbouring texts cannot run together: ab then c would
    // otherwise hash the same as a then bc.
    value(s.size());
    bytes(s.data(), s.size());
  }
};

// Picks the bytes to hash by the kind of the value. A value that matches no branch adds nothing to
// the sum.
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
    // The count keeps a list apart from the same values standing one after another, and gives an
    // empty list a mark of its own.
    f.value(l->size());
    for (const Value& e : *l) hash_value(f, e);
  }
}

// Folds in a scene's objects in the order the scene holds them, so two runs with equal objects in
// a different order get different sums.
void hash_scene(Fnv& f, Scene& scene) {
  f.value(scene.number());
  for (const auto& obj : scene.objects()) {
    f.text(obj->name());
    f.value(obj->active_in_hierarchy());
    const Vec3 p = obj->transform().position();
    const Quat q = obj->transform().rotation();
    // Hashed member by member, as exact floats: a difference in the last bit of a position is
    // already a different run.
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
      // The registered getters take an untyped pointer, so the component is first converted to its
      // own type's address. A type without a cast, or one whose cast gives null, is left out, its
      // name included.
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

// One number for the state both sides compare: the persistent scene, the active scene, then the
// stored preferences. Recorder and player must take it at the same point of a frame, and a change
// to what is hashed, or to its order, makes older recordings appear to differ.
std::uint64_t state_checksum(Engine& engine) {
  Fnv f;
  hash_scene(f, engine.scenes().persistent());
  hash_scene(f, engine.scenes().active());
  for (const PrefEntry& e : Prefs::store().all()) {
    f.text(e.key);
    // The kind is hashed before the value, so a key that changes type changes the sum even where
    // the value's bytes are the same.
    f.value(static_cast<int>(e.kind));
    switch (e.kind) {
      case PrefKind::int_: f.value(e.i); break;
      case PrefKind::float_: f.value(e.f); break;
      case PrefKind::string_: f.text(e.s); break;
    }
  }
  return f.h;
}

// --- the file ----------------------------------------------------------------------------

std::string Replay::header_text() const {
  // The first line must stay first, since parse() refuses anything before it, and the frames line
  // must stay last, since it ends the header. An entry for a whole number looks like: p i "lives"
  // 3.
  std::string out = "nitrolane-replay " + std::to_string(version) + "\n";
  out += "seed " + std::to_string(seed) + "\n";
  out += "scene " + std::to_string(scene) + "\n";
  out += "size " + std::to_string(width) + " " + std::to_string(height) + "\n";
  out += "ads " + ads + "\n";
  out += "clock " + std::to_string(clock) + "\n";
  out += "profile " + std::to_string(profile.size()) + "\n";
  for (const PrefEntry& e : profile) {
    out += "p ";
    out += e.kind == PrefKind::int_ ? "i " : e.kind == PrefKind::float_ ? "f " : "s ";
    put_quoted(out, e.key);
    out += ' ';
    switch (e.kind) {
      case PrefKind::int_: out += std::to_string(e.i); break;
      case PrefKind::float_:
        // printf may spell a NaN with a sign or other marks, so one fixed word is written, and
        // parse() looks for that word before it tries read_float().
        if (std::isnan(e.f)) out += "nan";
        else put_float(out, e.f);
        break;
      case PrefKind::string_: put_quoted(out, e.s); break;
    }
    out += '\n';
  }
  out += "frames\n";
  return out;
}

// Turns one frame into its line, without the line break. For example, a frame with the same time
// 0.25 as the one before, button 3 pressed and axis 1 at 0.5 becomes: = g+3 a 1 0.5. The first
// frame passes null for previous, as it has no line to refer back to.
std::string frame_text(const ReplayFrame& f, const ReplayFrame* previous) {
  std::string out;
  // The times must be exactly equal, because parse() copies the earlier value in place of the
  // sign; a near match would change the run.
  if (previous && previous->dt == f.dt) out += '=';
  else put_float(out, f.dt);
  for (const auto& k : f.keys) {
    out += k.down ? " k+" : " k-";
    out += Input::key_name(static_cast<Key>(k.key));
  }
  if (f.tilt) {
    out += " t ";
    put_float(out, f.tilt->x);
    out += ' ';
    put_float(out, f.tilt->y);
    out += ' ';
    put_float(out, f.tilt->z);
  }
  // The capital T marks a touch and the small t above marks the tilt; parse() tells them apart by
  // case alone.
  for (const auto& t : f.touches) {
    out += " T " + std::to_string(t.id) + " " + phase_letter(static_cast<TouchPhase>(t.phase)) + " ";
    put_float(out, t.position.x);
    out += ' ';
    put_float(out, t.position.y);
  }
  for (const auto& b : f.buttons) out += (b.down ? " g+" : " g-") + std::to_string(b.button);
  for (const auto& a : f.axes) {
    out += " a " + std::to_string(a.axis) + " ";
    put_float(out, a.value);
  }
  // The two travel together as four numbers, since the player injects them in one call.
  if (f.wheel && f.pointer) {
    out += " w ";
    put_float(out, f.wheel->x);
    out += ' ';
    put_float(out, f.wheel->y);
    out += ' ';
    put_float(out, f.pointer->x);
    out += ' ';
    put_float(out, f.pointer->y);
  }
  if (f.resize) {
    out += " r " + std::to_string(static_cast<int>(f.resize->x)) + " " + std::to_string(static_cast<int>(f.resize->y));
  }
  if (f.checksum) {
    char buf[24];
    std::snprintf(buf, sizeof buf, " c %016llx", static_cast<unsigned long long>(*f.checksum));
    out += buf;
  }
  return out;
}

std::optional<Replay> Replay::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // The whole file is held in memory, first as text and then as parsed frames, so a long recording
  // costs memory in proportion to its length.
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), error);
}

// Reads the header up to the frames line, then one frame per line up to an optional end line. The
// first mistake gives up with an error that names the line, so a damaged file never yields half a
// recording.
std::optional<Replay> Replay::parse(const std::string& text, std::string& error) {
  Replay r;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> w;
  int n = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(n) + ": " + why;
    return std::nullopt;
  };
  // Header.
  bool magic = false, in_frames = false;
  // Stays 0 when the header has no profile line, in which case the check after the loop accepts
  // only a header without entries.
  size_t profile_count = 0;
  while (!in_frames && std::getline(in, line)) {
    ++n;
    std::string why;
    if (!split_words(line, w, why)) return fail(why);
    if (w.empty()) continue;
    // Refers into w, so it is good only until the next split_words() call refills the vector.
    const std::string& k = w[0];
    if (!magic) {
      if (k != "nitrolane-replay" || w.size() != 2) return fail("not a nitrolane recording");
      if (!read_int(w[1], r.version) || r.version < 1) return fail("a bad version '" + w[1] + "'");
      if (r.version > kReplayVersion)
        return fail("recorded by a newer game (version " + w[1] + "; this one reads up to " +
                    std::to_string(kReplayVersion) + ")");
      magic = true;
    } else if (k == "seed" && w.size() == 2) {
      if (!read_int(w[1], r.seed)) return fail("a bad seed");
    } else if (k == "scene" && w.size() == 2) {
      if (!read_int(w[1], r.scene) || r.scene < 0) return fail("a bad scene number");
    } else if (k == "size" && w.size() == 3) {
      if (!read_int(w[1], r.width) || !read_int(w[2], r.height) || r.width < 1 || r.height < 1 || r.width > 16384 ||
          r.height > 16384)
        return fail("a bad screen size");
    } else if (k == "ads" && w.size() == 2) {
      if (w[1] != "test" && w[1] != "local" && w[1] != "off") return fail("an unknown advert provider '" + w[1] + "'");
      r.ads = w[1];
    } else if (k == "clock" && w.size() == 2) {
      if (!read_int(w[1], r.clock)) return fail("a bad clock");
    } else if (k == "profile" && w.size() == 2) {
      if (!read_int(w[1], profile_count)) return fail("a bad key count");
    } else if (k == "p" && w.size() == 4) {
      PrefEntry e;
      e.key = w[2];
      if (w[1] == "i") {
        e.kind = PrefKind::int_;
        if (!read_int(w[3], e.i)) return fail("a bad whole number for " + e.key);
      } else if (w[1] == "f") {
        e.kind = PrefKind::float_;
        if (w[3] == "nan") e.f = std::nanf("");
        else if (!read_float(w[3], e.f)) return fail("a bad number for " + e.key);
      } else if (w[1] == "s") {
        e.kind = PrefKind::string_;
        e.s = w[3];
      } else {
        return fail("an unknown kind '" + w[1] + "'");
      }
      r.profile.push_back(std::move(e));
    } else if (k == "frames" && w.size() == 1) {
      in_frames = true;
    } else {
      return fail("unexpected '" + k + "'");
    }
  }
  // Reached with magic still false when the file is empty or holds nothing but blank lines.
  if (!magic) return fail("not a nitrolane recording");
  if (!in_frames) return fail("no frames");
  // Catches entries that were lost or added: the run would otherwise start from another profile
  // and differ for no visible reason.
  if (r.profile.size() != profile_count)
    return fail("the profile has " + std::to_string(r.profile.size()) + " keys, the header says " +
                std::to_string(profile_count));

  // Frames.
  while (std::getline(in, line)) {
    ++n;
    std::string why;
    if (!split_words(line, w, why)) return fail(why);
    if (w.empty()) continue;
    // After the end line only blank lines may follow, since its count and checksum speak for all
    // the frames before it.
    if (r.end_checksum) return fail("frames after the end line");
    // A recording without this line is still accepted; end_checksum then stays empty, and ok() and
    // verdict() treat the run as cut short.
    if (w[0] == "end") {
      long count = 0;
      std::uint64_t sum = 0;
      if (w.size() != 3 || !read_int(w[1], count) || !read_int(w[2], sum, 16)) return fail("a bad end line");
      if (count != static_cast<long>(r.frames.size()))
        return fail("the end line counts " + w[1] + " frames, the file has " + std::to_string(r.frames.size()));
      r.end_checksum = sum;
      continue;
    }
    ReplayFrame f;
    // The frame being read is pushed only at the end of the loop, so back() is still the one
    // before it. A written time must lie from 0 to 1 second; the negated comparison below also
    // refuses NaN, which a plain less-than test would let through.
    if (w[0] == "=") {
      if (r.frames.empty()) return fail("'=' on the first frame");
      f.dt = r.frames.back().dt;
    } else if (!read_float(w[0], f.dt) || !(f.dt >= 0) || f.dt > 1.0f) {
      return fail("a bad frame time '" + w[0] + "'");
    }
    // True when count words starting at first exist. With w holding 4 words and i at 1, need(2, 3)
    // asks for 5 and fails, so a shortened entry falls through to the unexpected branch instead of
    // reading past the end.
    auto need = [&](size_t first, size_t count) { return first + count <= w.size(); };
    // There is no step in the loop head because entries differ in length: each branch must move i
    // past its own words, 1 for a key and 5 for a touch.
    for (size_t i = 1; i < w.size();) {
      const std::string& t = w[i];
      // rfind with position 0 tests for a prefix. The size test leaves a bare k+ without a name to
      // be refused as unexpected.
      if ((t.rfind("k+", 0) == 0 || t.rfind("k-", 0) == 0) && t.size() > 2) {
        const auto key = Input::key_from_name(std::string_view(t).substr(2));
        if (!key) return fail("an unknown key '" + t.substr(2) + "'");
        f.keys.push_back({static_cast<std::uint8_t>(*key), t[1] == '+'});
        i += 1;
      } else if ((t.rfind("g+", 0) == 0 || t.rfind("g-", 0) == 0) && t.size() > 2) {
        int b = 0;
        if (!read_int(t.substr(2), b) || b < 0 || b >= kButtonCount) return fail("a bad gamepad button");
        f.buttons.push_back({static_cast<std::uint8_t>(b), t[1] == '+'});
        i += 1;
      } else if (t == "t" && need(i + 1, 3)) {
        Vec3 v;
        if (!read_float(w[i + 1], v.x) || !read_float(w[i + 2], v.y) || !read_float(w[i + 3], v.z))
          return fail("a bad acceleration");
        f.tilt = v;
        i += 4;
      } else if (t == "T" && need(i + 1, 4)) {
        int id = 0;
        Vec2 p;
        const std::string& ph = w[i + 2];
        TouchPhase phase;
        // The letter s has no branch: capture() leaves stationary touches out, so a recording
        // holds none.
        if (ph == "b") phase = TouchPhase::began;
        else if (ph == "m") phase = TouchPhase::moved;
        else if (ph == "e") phase = TouchPhase::ended;
        else if (ph == "c") phase = TouchPhase::canceled;
        else return fail("a bad touch phase '" + ph + "'");
        if (!read_int(w[i + 1], id) || id < 0 || !read_float(w[i + 3], p.x) || !read_float(w[i + 4], p.y))
          return fail("a bad touch");
        f.touches.push_back({id, static_cast<std::uint8_t>(phase), p});
        i += 5;
      } else if (t == "a" && need(i + 1, 2)) {
        int a = 0;
        float v = 0;
        if (!read_int(w[i + 1], a) || a < 0 || a >= kAxisCount || !read_float(w[i + 2], v))
          return fail("a bad gamepad axis");
        f.axes.push_back({static_cast<std::uint8_t>(a), v});
        i += 3;
      } else if (t == "w" && need(i + 1, 4)) {
        Vec2 d, p;
        if (!read_float(w[i + 1], d.x) || !read_float(w[i + 2], d.y) || !read_float(w[i + 3], p.x) ||
            !read_float(w[i + 4], p.y))
          return fail("a bad wheel turn");
        f.wheel = d;
        f.pointer = p;
        i += 5;
      } else if (t == "r" && need(i + 1, 2)) {
        int ww = 0, hh = 0;
        if (!read_int(w[i + 1], ww) || !read_int(w[i + 2], hh) || ww < 1 || hh < 1) return fail("a bad resize");
        f.resize = Vec2(static_cast<float>(ww), static_cast<float>(hh));
        i += 3;
      } else if (t == "c" && need(i + 1, 1)) {
        std::uint64_t sum = 0;
        if (!read_int(w[i + 1], sum, 16)) return fail("a bad checksum");
        f.checksum = sum;
        i += 2;
      } else {
        return fail("unexpected '" + t + "'");
      }
    }
    r.frames.push_back(std::move(f));
  }
  return r;
}

// --- recording ---------------------------------------------------------------------------

struct ReplayRecorder::Seen {
  std::array<bool, kKeyCount> keys{};
  std::array<bool, kButtonCount> buttons{};
  std::array<float, kAxisCount> axes{};
  std::optional<Vec3> tilt;
  Vec2 pointer{0};
  Vec2 screen{0};
};

// Seen is complete only in this source file, so the constructor and destructor that create and
// delete it have to be defined here.
ReplayRecorder::ReplayRecorder(std::string path) : path_(std::move(path)), seen_(std::make_unique<Seen>()) {}

// A recorder destroyed without an explicit finish() still gets its end line; after one, file_ is
// null and the call does nothing.
ReplayRecorder::~ReplayRecorder() { finish(); }

// Kept apart from begin() so that modules_added() can report an unwritable path before the run
// starts. A second call leaves the open file alone; the first one empties any file already at that
// path.
bool ReplayRecorder::open() {
  if (file_) return true;
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Must run before the first frame, as it writes the header and allows begin_frame() to capture.
// The seed is only written down here, not given to the random generator.
bool ReplayRecorder::begin(std::uint64_t seed, int start_scene) {
  if (!open()) return false;
  Replay r;
  r.seed = seed;
  r.scene = start_scene;
  const Vec2 screen = Input::screen_size();
  r.width = static_cast<int>(screen.x);
  r.height = static_cast<int>(screen.y);
  // Remembered so that the first frame records a resize only if the size has changed since the
  // header was written.
  seen_->screen = screen;
#if NL_APP_HAS_ADS
  // The disabled state is tested first because it overrides the provider kind. These words are the
  // ones parse() accepts, so a new provider needs a word in both places.
  r.ads = ads::ads_disabled() ? "off" : ads::provider_kind() == ads::ProviderKind::local ? "local" : "test";
#endif
  r.clock = wall_clock::local_seconds_now();
  // The player pins this same value before it loads the scene, so both runs work from one clock
  // reading.
  wall_clock::pin(r.clock);
  r.profile = Prefs::store().all();
  const std::string header = r.header_text();
  std::fwrite(header.data(), 1, header.size(), file_);
  // Hands the header to the system at once, so it is there even if the process ends abruptly.
  std::fflush(file_);
  started_ = true;
  log::info("recording the run to {}", path_);
  return true;
}

// Fills the frame with the differences from Seen and updates Seen as it goes, so it must run
// exactly once per recorded frame; a second call would find no key changes and lose them.
void ReplayRecorder::capture(ReplayFrame& f) {
  Seen& s = *seen_;
  f = ReplayFrame{};
  f.dt = Engine::current().time().unscaled_delta;
  // Starts at 1, so the key with value 0 is never recorded.
  for (int k = 1; k < kKeyCount; ++k) {
    const bool held = Input::key(static_cast<Key>(k));
    if (held != s.keys[k]) {
      f.keys.push_back({static_cast<std::uint8_t>(k), held});
      s.keys[k] = held;
    }
  }
  const Vec3 a = Input::acceleration();
  // An empty tilt means none has been written yet, so the first frame carries the acceleration
  // even when it is zero.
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
  const Vec2 wheel = Input::wheel(), pointer = Input::pointer_position();
  // The wheel is compared with zero and not with its last value: two frames that each turn by the
  // same amount must both be written. The pointer is compared with its last value, as a position
  // holds until it changes.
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
  // Lets end_frame() write only a frame that was captured, so an end without a matching beginning
  // writes nothing.
  in_frame_ = true;
}

void ReplayRecorder::end_frame() {
  if (!file_ || !in_frame_) return;
  in_frame_ = false;
  ++frames_;
  // The count has just gone up, so the sum belongs to frame kReplayChecksumEvery and its
  // multiples, counted from 1. It is taken here, not in capture(), to describe the state after the
  // frame's updates.
  if (frames_ % kReplayChecksumEvery == 0) current_.checksum = state_checksum(Engine::current());
  const std::string line = frame_text(current_, frames_ > 1 ? &previous_ : nullptr) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  // Moving is enough because capture() assigns a fresh ReplayFrame before it fills current_ again.
  // It must follow frame_text(), which still needs the older time.
  previous_ = std::move(current_);
}

// Safe to call twice, since file_ becomes null on both paths. If begin() never ran, the file is
// closed without an end line and the clock, which was not pinned, is left alone.
void ReplayRecorder::finish() {
  if (!file_) return;
  if (!started_) {
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  // The state after the last frame, deferred destroys included (the player takes it at the
  // same point: after its last step).
  last_checksum_ = Engine::has_current() ? state_checksum(Engine::current()) : 0;
  // The count is decimal and the sum is 16 hex digits, as parse() reads them; the count lets it
  // notice missing frames.
  std::fprintf(file_, "end %ld %016llx\n", frames_, static_cast<unsigned long long>(last_checksum_));
  const bool ok = std::fflush(file_) == 0;
  std::fclose(file_);
  file_ = nullptr;
  if (!ok) log::error("could not finish the recording {}", path_);
  else log::info("recorded {} frames to {}", frames_, path_);
  wall_clock::unpin();
  started_ = false;
}

// --- playing back ------------------------------------------------------------------------

ReplayPlayer::ReplayPlayer(const Replay& replay) : replay_(replay) {}

// Restores the profile, the seed and the clock before loading the scene, because objects may use
// any of them while they load. Returns false when the scene cannot be loaded.
bool ReplayPlayer::start(Engine& engine) {
  Prefs::set_store(std::make_unique<MemoryPrefsStore>(replay_.profile));
  engine.random().set_seed(replay_.seed);
  wall_clock::pin(replay_.clock);
  next_ = 0;
  diverged_at_ = -1;
  if (!engine.scenes().load_scene_now(replay_.scene)) return false;
  // With no frames step() never reaches its last one, so the final sum is taken here for ok() to
  // compare.
  if (frame_count() == 0) last_checksum_ = state_checksum(engine);
  return true;
}

// Plays one frame and returns false once none are left. Input goes in before the engine runs, so
// that the frame sees it, and the recorded time replaces the real one.
bool ReplayPlayer::step(Engine& engine) {
  if (next_ >= frame_count()) return false;
  const ReplayFrame& f = replay_.frames[static_cast<size_t>(next_)];
  for (const auto& k : f.keys) Input::inject_key(static_cast<Key>(k.key), k.down);
  if (f.tilt) Input::inject_tilt(*f.tilt);
  for (const auto& t : f.touches) Input::inject_touch(t.id, t.position, static_cast<TouchPhase>(t.phase));
  for (const auto& b : f.buttons) Input::inject_gamepad_button(static_cast<GamepadButton>(b.button), b.down);
  for (const auto& a : f.axes) Input::inject_gamepad_axis(static_cast<GamepadAxis>(a.axis), a.value);
  if (f.wheel && f.pointer) Input::inject_wheel(*f.wheel, *f.pointer);
  if (f.resize) Input::inject_resize(static_cast<int>(f.resize->x), static_cast<int>(f.resize->y));
  // Names the frame to end_frame() while the engine runs it; -1 at other times makes end_frame()
  // ignore frames that step() did not start.
  playing_ = next_;
  engine.frame(f.dt);
  playing_ = -1;
  ++next_;
  if (next_ == frame_count()) last_checksum_ = state_checksum(engine);
  return true;
}

void ReplayPlayer::end_frame() {
  if (playing_ < 0 || !checkpoints_) return;
  const ReplayFrame& f = replay_.frames[static_cast<size_t>(playing_)];
  // Tested cheapest first, so the state is hashed only on frames that carry a sum and only until
  // the first difference. playing_ counts from 0 and the report from 1: a difference at index 59
  // is reported as frame 60.
  if (f.checksum && diverged_at_ < 0 && *f.checksum != state_checksum(Engine::current())) diverged_at_ = playing_ + 1;
}

bool ReplayPlayer::ok() const {
  // A recording without an end line passes if its checkpoints agreed and every frame was played;
  // matched() below also demands the end line.
  return diverged_at_ < 0 && next_ == frame_count() && (!replay_.end_checksum || *replay_.end_checksum == last_checksum_);
}

bool ReplayPlayer::matched() const {
  return diverged_at_ < 0 && next_ == frame_count() && replay_.end_checksum && *replay_.end_checksum == last_checksum_;
}

// The order of the tests decides the message: the first differing frame says more than a wrong
// final state, and the final sum means something only once all frames have played.
std::string ReplayPlayer::verdict() const {
  char sum[24];
  std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(last_checksum_));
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

// --- the application's part ---------------------------------------------------------------

bool ReplayMode::prepare(const AppOptions& o, const std::string& program) {
  // Nothing to play is a success that leaves replay_ empty, which the later steps test. A path
  // from --replay wins over the benchmark's default recording.
  if (o.replay.empty() && !o.benchmark) return true;
  const std::string path = o.replay.empty() ? default_benchmark_replay() : o.replay;
  std::string error;
  replay_ = Replay::load(path, error);
  if (!replay_) {
    std::fprintf(stderr, "%s: cannot play %s: %s\n", program.c_str(), path.c_str(), error.c_str());
    return false;
  }
  path_ = path;
  return true;
}

// Needs a recording loaded by prepare(), as replay_ is used without a test. The run changes this
// copy in memory, so the player's own stored profile stays as it was.
std::unique_ptr<PrefsStore> ReplayMode::make_profile() const {
  return std::make_unique<MemoryPrefsStore>(replay_->profile);
}

void ReplayMode::configure(EngineConfig& cfg, const AppOptions& o) const {
  if (!replay_) return;
  // The UI lays itself out for the screen; the recording's screen it must be.
  cfg.width = replay_->width;
  cfg.height = replay_->height;
  if (o.benchmark) cfg.vsync = false;
}

// The engine takes ownership of the player and the recorder; the pointers kept here are for later
// calls and are valid only while the engine holds them.
bool ReplayMode::modules_added(Engine& engine, const AppOptions& o, const std::string& program) {
  if (replay_) {
#if NL_APP_HAS_ADS
    if (replay_->ads == "off") ads::configure(ads::ProviderKind::test, true);
    else ads::configure(replay_->ads == "local" ? ads::ProviderKind::local : ads::ProviderKind::test, false);
#endif
#if NL_APP_HAS_RENDER
    if (o.benchmark)
      if (RenderSystem* render = engine.subsystem<RenderSystem>()) render->set_fps_cap(1000000);  // unpaced
#endif
    player_ = &engine.add_subsystem(std::make_unique<ReplayPlayer>(*replay_));
  }
  if (!o.record.empty()) {
    recorder_ = &engine.add_subsystem(std::make_unique<ReplayRecorder>(o.record));
    if (!recorder_->open()) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), recorder_->error().c_str());
      return false;
    }
    // Kept for starting(), which is given the scene but not the options.
    seed_ = o.seed;
  }
  return true;
}

void ReplayMode::starting(int scene) {
  if (recorder_) recorder_->begin(seed_, scene);
}

// Needs the player that modules_added() creates. The exit code is 0 when ok() holds, and 1 for a
// scene that fails to load, a difference or a run stopped early; a benchmark returns its own code.
int ReplayMode::run(Engine& engine, const AppOptions& o, const std::function<bool()>& should_stop) {
  if (!player_->start(engine)) {
    std::fprintf(stderr, "the recording starts in scene %d, which this game does not have\n", replay_->scene);
    return 1;
  }
  if (o.benchmark) {
    player_->set_checkpoints(false);  // their cost would show in the figures; the end still counts
    return run_benchmark(engine, *player_, o.headless, path_, should_stop);
  }
  log::info("replaying {} ({} frames)", path_, player_->frame_count());
  // The stop test comes after each step, and an empty function means never stop. A stop before the
  // last frame leaves frames unplayed, so verdict() says where it ended.
  while (player_->step(engine))
    if (should_stop && should_stop()) break;
  const std::string verdict = player_->verdict();
  log::info("{}", verdict);
  std::printf("%s\n", verdict.c_str());
  std::fflush(stdout);
  return player_->ok() ? 0 : 1;
}

// Writes the end line while the engine still exists, so the final checksum can be taken from its
// state.
void ReplayMode::finished() {
  if (recorder_) recorder_->finish();
}

}  // namespace nl
