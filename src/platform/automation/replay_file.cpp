// The recording's text form: the header, one line per frame, and the reader that checks
// every line of it (see replay.h for the format).
#include "platform/automation/replay.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

#include "platform/automation/input_file.h"
#include "platform/core/log.h"
#include "platform/core/value.h"
#include "platform/input/input.h"

namespace nl {
namespace {

constexpr int kKeyCount = static_cast<int>(Key::count);
constexpr int kButtonCount = static_cast<int>(GamepadButton::count);
constexpr int kAxisCount = static_cast<int>(GamepadAxis::count);

// --- text helpers ----------------------------------------------------------------------

void put_float(std::string& out, float v) {
  // Nine significant digits tell any two 32-bit floats apart: 0.1f goes out as 0.100000001.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // reads back bit for bit
  out += buf;
}

// A raw newline in a text would end the recording's line, so control characters are escaped. Bytes
// from 0x80 up pass through unchanged, which keeps UTF-8 text readable.
void put_quoted(std::string& out, const std::string& s) {
  out += '"';
  // Taken as unsigned, because a signed char from 0x80 up would be negative and fall under the c <
  // 0x20 test.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          // Two digits in every case, since split_words() reads exactly two: a carriage return
          // becomes \x0d.
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// The reader accepts b, m, e and c but not s, so a frame meant to be read back must not hold a
// stationary touch.
const char* phase_letter(TouchPhase p) {
  switch (p) {
    case TouchPhase::began: return "b";
    case TouchPhase::moved: return "m";
    case TouchPhase::stationary: return "s";
    case TouchPhase::ended: return "e";
    case TouchPhase::canceled: return "c";
  }
  return "s";
}

// Splits a line into words; a word in double quotes may hold spaces and escapes.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error) {
  // The caller's list is emptied first and filled as far as the line goes, so after a failure it
  // may hold the words before the bad one.
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string w;
    // Quotes count only at the start of a word. An empty pair still gives a word, an empty one, so
    // a profile line with an empty text keeps its four words.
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
        // A backslash as the last character leaves the text open, which is reported below as a
        // missing closing quote.
        if (i >= line.size()) break;
        const char e = line[i++];
        switch (e) {
          case 'n': w += '\n'; break;
          case 't': w += '\t'; break;
          case '"': w += '"'; break;
          case '\\': w += '\\'; break;
          case 'x': {
            unsigned v = 0;
            // Both digits must be there and be used: in \x4g the conversion stops after the 4, one
            // short of the expected end, and the escape is refused.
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
    words.push_back(std::move(w));
  }
  return true;
}

// Accepts a word only when all of it is the number, so "12x", "+5" and a value too large for T
// fail, and so does "-1" for an unsigned T. Out may have been written even then (12 for "12x"), so
// look at the result first.
template <typename T>
bool read_int(const std::string& s, T& out, int base = 10) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool read_float(const std::string& s, float& out) {
  if (s.empty()) return false;
  // strtof sets errno on a range error but does not clear it, so an old ERANGE would make a good
  // number fail.
  errno = 0;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // Measured against the full size, so a word with a zero byte inside is refused too: strtof stops
  // at that byte.
  return end == s.c_str() + s.size() && errno != ERANGE;
}

}  // namespace

// --- the file ----------------------------------------------------------------------------

std::string Replay::header_text() const {
  std::string out = "nitrolane-replay " + std::to_string(version) + "\n";
  out += "seed " + std::to_string(seed) + "\n";
  out += "scene " + std::to_string(scene) + "\n";
  out += "size " + std::to_string(width) + " " + std::to_string(height) + "\n";
  out += "ads " + ads + "\n";
  out += "clock " + std::to_string(clock) + "\n";
  // The count lets the reader notice profile lines that were lost or added.
  out += "profile " + std::to_string(profile.size()) + "\n";
  for (const PrefEntry& e : profile) {
    out += "p ";
    out += e.kind == PrefKind::int_ ? "i " : e.kind == PrefKind::float_ ? "f " : "s ";
    put_quoted(out, e.key);
    out += ' ';
    switch (e.kind) {
      case PrefKind::int_: out += std::to_string(e.i); break;
      case PrefKind::float_:
        // A fixed word, since printf may add a sign or extra characters to a NaN.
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

// Writes the items in a fixed order, though the reader takes them in any. The result has no
// newline; the recorder adds it.
std::string frame_text(const ReplayFrame& f, const ReplayFrame* previous) {
  std::string out;
  // Compared exactly, so "=" stands for the very same float. With no previous frame the time is
  // written out.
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
    // Sizes go out as whole numbers, with any fraction dropped, because the reader parses them as
    // integers.
    out += " r " + std::to_string(static_cast<int>(f.resize->x)) + " " + std::to_string(static_cast<int>(f.resize->y));
  }
  if (f.checksum) {
    char buf[24];
    std::snprintf(buf, sizeof buf, " c %016llx", static_cast<unsigned long long>(*f.checksum));
    out += buf;
  }
  return out;
}

// --- reading ---------------------------------------------------------------------------

ReplayReader::ReplayReader() = default;

ReplayReader::~ReplayReader() {
  if (file_) std::fclose(file_);
}

// A reader serves one recording: nothing here resets the position, the counters or the header, so
// use a new one for each file. The file stays open until the destructor, as next() goes on reading
// from it.
bool ReplayReader::open(const std::string& path, std::string& error) {
  file_ = open_input_file(path, kMaxReplayBytes, "recording", error_);
  if (!file_) {
    error = error_;
    return false;
  }
  return start(error);
}

// Keeps its own copy, so the caller's text may go away while frames are still being read.
bool ReplayReader::open_text(std::string_view text, std::string& error) {
  text_ = text;
  return start(error);
}

bool ReplayReader::start(std::string& error) {
  // Profile lines pile up in memory, so running out of it is turned into an ordinary failure with
  // a reason.
  try {
    if (!read_header()) {
      error = error_;
      return false;
    }
  } catch (const std::bad_alloc&) {
    error = error_ = "not enough memory to read the recording";
    return false;
  }
  return true;
}

// Names the line read last, since read_line() has already counted it. The false it returns lets a
// caller fail and return in one statement.
bool ReplayReader::fail(const std::string& why) {
  error_ = "line " + std::to_string(line_no_) + ": " + why;
  failed_ = true;
  return false;
}

// Tells a line that ended in a newline from one that the end of the input cut. For "a\nb" the
// results are kLine with a, kUnterminated with b, then kEnd. A blank line is kLine with nothing in
// it.
int ReplayReader::read_line(std::string& line) {
  line.clear();
  int c;
  for (;;) {
    if (file_) {
      c = std::getc(file_);
    } else {
      // Through unsigned char, so that a byte 0xFF comes out as 255 and is not mistaken for EOF.
      c = pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : EOF;
    }
    if (c == EOF) break;
    if (c == '\n') {
      ++line_no_;
      return kLine;
    }
    // Tested before the byte is added, so a line of exactly 1048576 bytes still passes if its
    // newline follows. The rest of a longer line stays unread, which is why the callers stop for
    // good at kTooLong.
    if (line.size() >= kMaxReplayLine) {
      ++line_no_;
      return kTooLong;
    }
    line.push_back(static_cast<char>(c));
  }
  if (line.empty()) return kEnd;
  ++line_no_;
  return kUnterminated;
}

// The first line with words must be the name and version; the others may come in any order until
// "frames" ends the header. A repeated setting overwrites the earlier one, while profile lines add
// up.
bool ReplayReader::read_header() {
  std::vector<std::string>& w = words_;
  auto fail = [this](const std::string& why) { return this->fail(why); };
  bool magic = false, in_frames = false;
  size_t profile_count = 0;
  Replay& r = header_;
  std::string& line = line_;
  while (!in_frames) {
    const int got = read_line(line);
    if (got == kTooLong) return fail("a line longer than " + std::to_string(kMaxReplayLine) + " bytes");
    if (got == kEnd) break;  // a header cut short has no frames line
    std::string why;
    if (!split_words(line, w, why)) return fail(why);
    if (w.empty()) continue;
    const std::string& k = w[0];
    if (!magic) {
      if (k != "nitrolane-replay" || w.size() != 2) return fail("not a nitrolane recording");
      if (!read_int(w[1], r.version) || r.version < 1) return fail("a bad version '" + w[1] + "'");
      // Checked before anything else is read, so a newer format is reported as such and not as
      // some unexpected word further down.
      if (r.version > kReplayVersion)
        return fail("recorded by a newer game (version " + w[1] + "; this one reads up to " +
                    std::to_string(kReplayVersion) + ")");
      magic = true;
    } else if (k == "seed" && w.size() == 2) {
      if (!read_int(w[1], r.seed)) return fail("a bad seed");
    } else if (k == "scene" && w.size() == 2) {
      if (!read_int(w[1], r.scene) || r.scene < 0) return fail("a bad scene number");
    } else if (k == "size" && w.size() == 3) {
      // The range test keeps zero and negative sizes, and those above 16384 either way, from
      // reaching the replay.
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
  if (!magic) return fail("not a nitrolane recording");
  if (!in_frames) return fail("no frames");
  // Compared only at the end, so the count may stand before or after the lines it counts.
  if (r.profile.size() != profile_count)
    return fail("the profile has " + std::to_string(r.profile.size()) + " keys, the header says " +
                std::to_string(profile_count));
  return true;
}

void ReplayReader::clear_frame(ReplayFrame& f) {
  // Keeps the lists' room: reading frame after frame into one ReplayFrame allocates nothing.
  f.dt = 1.0f / 60.0f;
  f.keys.clear();
  f.touches.clear();
  f.buttons.clear();
  f.axes.clear();
  // Without these resets, a tilt, wheel turn, resize or checksum of one frame would show up again
  // in the next.
  f.tilt.reset();
  f.wheel.reset();
  f.pointer.reset();
  f.resize.reset();
  f.checksum.reset();
}

int ReplayReader::next(ReplayFrame& f, std::string& error) {
  try {
    const int got = next_frame(f);
    if (got == kBad) error = error_;
    return got;
  } catch (const std::bad_alloc&) {
    error = error_ = "not enough memory to read the recording";
    // The exception may have come in the middle of a line, so reading on would take its rest for a
    // new one. Every later call returns kBad.
    failed_ = true;
    return kBad;
  }
}

// Reads until it has a frame, the end or an error. Both outcomes other than a frame stick: calling
// again returns the same without touching the input.
int ReplayReader::next_frame(ReplayFrame& f) {
  if (failed_) return kBad;
  if (done_) return kDone;
  std::vector<std::string>& w = words_;
  std::string& line = line_;
  auto fail = [this](const std::string& why) {
    this->fail(why);
    return kBad;
  };
  for (;;) {
    const int got = read_line(line);
    if (got == kTooLong) return fail("a line longer than " + std::to_string(kMaxReplayLine) + " bytes");
    if (got == kEnd) {
      done_ = true;
      return kDone;
    }
    std::string why;
    if (!split_words(line, w, why)) {
      // A cut can fall inside a quoted word or an escape, so a last line that does not split
      // counts as cut short, not as malformed.
      if (got == kUnterminated) {
        cut_line_ = true;
        done_ = true;
        return kDone;
      }
      return fail(why);
    }
    if (w.empty()) continue;
    // Blank lines after the end line were skipped above; words are refused, since the end line's
    // count would no longer hold.
    if (header_.end_checksum) return fail("frames after the end line");
    if (got == kUnterminated) {
      // The last line has no newline: the recording was cut while writing it (a killed or
      // crashed game), so what it says cannot be trusted; only a whole end line counts.
      std::uint64_t sum = 0;
      long count = 0;
      // The width is what gives a cut away: "end 3600 5a1e" would parse as a valid but wrong
      // checksum. The count must also match the frames read so far.
      const bool whole_end = w[0] == "end" && w.size() == 3 && w[2].size() == 16 && read_int(w[1], count) &&
                             read_int(w[2], sum, 16) && count == frames_;
      if (!whole_end) {
        cut_line_ = true;
        done_ = true;
        return kDone;
      }
    }
    if (w[0] == "end") {
      long count = 0;
      std::uint64_t sum = 0;
      if (w.size() != 3 || !read_int(w[1], count) || !read_int(w[2], sum, 16)) return fail("a bad end line");
      if (count != frames_)
        return fail("the end line counts " + w[1] + " frames, the file has " + std::to_string(frames_));
      header_.end_checksum = sum;
      // Reads on instead of stopping, to find out whether anything follows. The next call of
      // read_line() normally returns kEnd, and that gives kDone.
      continue;
    }
    // Only now is the line known to be a frame, so at the end of the recording f still holds the
    // last one.
    clear_frame(f);
    if (w[0] == "=") {
      if (frames_ == 0) return fail("'=' on the first frame");
      // A run of "=" keeps handing on the time last spelled out, because last_dt_ is set after
      // those frames too.
      f.dt = last_dt_;
    } else if (!read_float(w[0], f.dt) || !(f.dt >= 0) || f.dt > 1.0f) {
      return fail("a bad frame time '" + w[0] + "'");
    }
    // Checks that an item's values are there before they are indexed. In "= T 0 b 640 360" there
    // are 6 words and T is word 1, so need(2, 4) just fits. One word less, and T falls through to
    // the "unexpected" error.
    auto need = [&](size_t first, size_t count) { return first + count <= w.size(); };
    for (size_t i = 1; i < w.size();) {
      const std::string& t = w[i];
      // A bare "k+" is too short to name a key and ends up as an unexpected word.
      if ((t.rfind("k+", 0) == 0 || t.rfind("k-", 0) == 0) && t.size() > 2) {
        const auto key = Input::key_from_name(std::string_view(t).substr(2));
        if (!key) return fail("an unknown key '" + t.substr(2) + "'");
        f.keys.push_back({static_cast<std::uint8_t>(*key), t[1] == '+'});
        i += 1;
      } else if ((t.rfind("g+", 0) == 0 || t.rfind("g-", 0) == 0) && t.size() > 2) {
        int b = 0;
        // Checked while still an int: cast to a byte first, 256 would turn into button 0.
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
        if (ph == "b") phase = TouchPhase::began;
        else if (ph == "m") phase = TouchPhase::moved;
        else if (ph == "e") phase = TouchPhase::ended;
        else if (ph == "c") phase = TouchPhase::canceled;
        else return fail("a bad touch phase '" + ph + "'");
        if (!read_int(w[i + 1], id) || id < 0 || !read_float(w[i + 3], p.x) || !read_float(w[i + 4], p.y))
          return fail("a bad touch");
        f.touches.push_back({id, static_cast<std::uint8_t>(phase), p});
        // Steps over the item's own word and its four values; a wrong step would read a value as
        // the next item.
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
    // Reached only when the whole line was good, so a bad frame is neither counted nor passed on
    // as a time.
    last_dt_ = f.dt;
    ++frames_;
    return kFrame;
  }
}

std::optional<Replay> Replay::load(const std::string& path, std::string& error) {
  ReplayReader reader;
  if (!reader.open(path, error)) return std::nullopt;
  return read_all(reader, error);
}

std::optional<Replay> Replay::parse(const std::string& text, std::string& error) {
  ReplayReader reader;
  if (!reader.open_text(text, error)) return std::nullopt;
  return read_all(reader, error);
}

// Expects a reader whose header has been read. Frames already taken from it are not in the result.
std::optional<Replay> Replay::read_all(ReplayReader& reader, std::string& error) {
  try {
    // A copy from before the frames, so it has no end checksum yet; that is fetched after the
    // loop, once the end line has been seen. It stays empty for a recording that was cut short.
    Replay r = reader.header();
    ReplayFrame f;
    int got;
    while ((got = reader.next(f, error)) == ReplayReader::kFrame) r.frames.push_back(f);
    if (got == ReplayReader::kBad) return std::nullopt;
    r.end_checksum = reader.header().end_checksum;
    return r;
  } catch (const std::bad_alloc&) {
    error = "not enough memory to hold the recording";
    return std::nullopt;
  }
}

}  // namespace nl
