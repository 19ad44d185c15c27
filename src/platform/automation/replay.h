// Recorded runs: `--record FILE` writes what the input module saw in every frame, with
// everything else a run depends on (seed, first scene, window size, advert provider, the
// profile it started from, the pinned wall clock); `--replay FILE` plays it back on a virtual
// clock of the recorded frame times, headless or in a window, and checks that it ends in the
// same state (exit 1 and the first frame that differs, when it does not).
//
// The file is text, one line per frame, written as the run goes (a run that is killed
// leaves every frame up to the kill; it just has no end line to check against):
//
//   nitrolane-replay 1
//   seed 1
//   scene 8                      the scene the run started in (after any quick-race hook)
//   size 1280 720                the screen the UI laid itself out for
//   ads test                     advert provider: test, local or off
//   clock 1766440000             pinned local wall clock at the start, seconds
//   profile 2                    the starting profile, one "p" line per key:
//   p i "money" 1500             kind (i, f, s), key and value; texts and keys are quoted
//   p s "hangiarabalaracik" "100000000000000000"    with \" \\ \n \t \xHH escapes
//   frames
//   0.0166666675 k+w t 0 -0.6 -0.800000012
//   = k+space T 0 b 640 360
//   = T 0 e 640 360 c 9f0c3a55d2e14b07
//   ...
//   end 3600 5a1e0c9b7d3f2e11
//
// A frame line: its frame time in seconds (or "=" for the previous frame's), then what
// changed since the frame before: k+NAME / k-NAME key down / up; t X Y Z the acceleration;
// T ID PHASE X Y a touch that began (b), moved (m), ended (e) or was cancelled (c) (a touch
// holding still is not written); g+N / g-N a gamepad button, a N V a gamepad axis; w DX DY
// PX PY a wheel turn and the pointer; r W H a resize; c HEX the state checksum after the frame
// (every 60 frames). The end line holds the frame count and the checksum of the final state.
//
// The state checksum (state_checksum) covers the live scene's number, every object's name,
// activity, world position and rotation and its components' registered fields (persistent
// objects too) and the whole profile, bit for bit. Checkpoints are taken at the end of a
// frame (before deferred destroys), the final one after the last frame, by the same code
// while recording and replaying.
//
// A windowed replay still reads the real keyboard and mouse: touching them makes it differ.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"
#include "platform/prefs/prefs.h"

namespace nl {

class Engine;

class ReplayReader;

inline constexpr int kReplayVersion = 1;
inline constexpr int kReplayChecksumEvery = 60;  // frames

// One frame of a recording: its time and what the input module saw change in it.
struct ReplayFrame {
  float dt = 1.0f / 60.0f;
  struct KeyChange {
    std::uint8_t key;  // nl::Key
    bool down;
  };
  struct TouchEvent {
    int id;
    std::uint8_t phase;  // nl::TouchPhase (began, moved, ended, canceled)
    Vec2 position;
  };
  struct PadButton {
    std::uint8_t button;
    bool down;
  };
  struct PadAxis {
    std::uint8_t axis;
    float value;
  };
  std::vector<KeyChange> keys;
  std::vector<TouchEvent> touches;
  std::vector<PadButton> buttons;
  std::vector<PadAxis> axes;
  std::optional<Vec3> tilt;
  std::optional<Vec2> wheel, pointer;  // together
  std::optional<Vec2> resize;
  std::optional<std::uint64_t> checksum;  // of the state after this frame
};

struct Replay {
  int version = kReplayVersion;
  std::uint64_t seed = 1;
  int scene = 0;
  int width = 1280, height = 720;
  std::string ads = "test";  // test, local, off
  std::int64_t clock = 0;    // pinned local wall clock at the start, seconds
  std::vector<PrefEntry> profile;
  std::vector<ReplayFrame> frames;
  std::optional<std::uint64_t> end_checksum;  // absent when the recording was cut short

  // Reads a whole recording into memory (tests, tools; the game streams, see ReplayReader);
  // nullopt with a reason ("line 12: ...") for anything malformed. load() reads only a
  // regular file of at most kMaxReplayBytes (input_file.h).
  static std::optional<Replay> load(const std::string& path, std::string& error);
  static std::optional<Replay> parse(const std::string& text, std::string& error);
  static std::optional<Replay> read_all(ReplayReader& reader, std::string& error);
  std::string header_text() const;  // everything before the frames, "frames" line included
};

// Reads a recording a line at a time, so that however long it is, only one frame is held:
// the header at open, then one frame per next(). A last line without its newline is where
// a killed game cut the file: it is not trusted (unless it is a whole end line), and the
// recording counts as cut short. Lines are at most kMaxReplayLine bytes.
class ReplayReader {
 public:
  static constexpr size_t kMaxReplayLine = 1 << 20;
  enum : int { kBad = -1, kDone = 0, kFrame = 1 };

  ReplayReader();
  ~ReplayReader();
  ReplayReader(const ReplayReader&) = delete;
  ReplayReader& operator=(const ReplayReader&) = delete;

  // Opens a file (a regular file of at most kMaxReplayBytes) or a text and reads the header.
  // False with a reason.
  bool open(const std::string& path, std::string& error);
  bool open_text(std::string_view text, std::string& error);
  // Everything but the frames; end_checksum is set once the end line has been read.
  const Replay& header() const { return header_; }
  // The next frame into f (whose lists keep their room): kFrame, kDone at the end line or
  // the end of the file, kBad with a reason for a malformed line.
  int next(ReplayFrame& f, std::string& error);
  long frames_read() const { return frames_; }
  // The file ended in a partly written line (which was dropped).
  bool cut_inside_a_line() const { return cut_line_; }

 private:
  enum : int { kEnd = 0, kLine = 1, kUnterminated = 2, kTooLong = 3 };
  bool start(std::string& error);
  bool read_header();
  int next_frame(ReplayFrame& f);
  int read_line(std::string& line);
  bool fail(const std::string& why);
  static void clear_frame(ReplayFrame& f);

  std::FILE* file_ = nullptr;
  std::string text_;
  size_t pos_ = 0;
  Replay header_;
  std::string line_;
  std::vector<std::string> words_;
  std::string error_;
  long line_no_ = 0;
  long frames_ = 0;
  float last_dt_ = 1.0f / 60.0f;
  bool failed_ = false, done_ = false, cut_line_ = false;
};

std::string frame_text(const ReplayFrame& f, const ReplayFrame* previous);

// The state a replay must reproduce (see above).
std::uint64_t state_checksum(Engine& engine);

// Records the frames of an engine into a file. Add it to the engine after the input module;
// call begin() just before the first scene loads (it snapshots the profile, pins the wall
// clock and writes the header). Every begin_frame after that writes one frame line; the end
// line is written by finish(), or by the destructor if finish() was not called.
class ReplayRecorder final : public Subsystem {
 public:
  explicit ReplayRecorder(std::string path);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Creates the file (begin() does it too). False (and error()) when it cannot be written.
  bool open();
  bool begin(std::uint64_t seed, int start_scene);
  void finish();
  // Why the recording could not be (fully) written ("" while all is well): a full disk is
  // noticed at the write that fails, the recording stops there, and the game goes on.
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  long frames() const { return frames_; }

  const char* subsystem_name() const override { return "replay-recorder"; }
  void begin_frame() override;
  void end_frame() override;

 private:
  void capture(ReplayFrame& f);
  bool write(const std::string& text);
  std::string path_;
  std::string error_;
  std::FILE* file_ = nullptr;
  bool started_ = false;
  long frames_ = 0;
  bool in_frame_ = false;
  ReplayFrame previous_, current_;
  std::uint64_t last_checksum_ = 0;
  // The input state last written, to write only what changed.
  struct Seen;
  std::unique_ptr<Seen> seen_;
};

// Plays a recording back into an engine: inject(n) queues frame n's input (for the next
// begin_frame), end_frame() compares the checksums where the recording has them.
class ReplayPlayer final : public Subsystem {
 public:
  // Plays the frames held in replay.
  explicit ReplayPlayer(const Replay& replay);
  // Plays frame_count frames read one at a time from stream (opened on the same recording
  // as header, which a first pass read and checked whole: see ReplayMode).
  ReplayPlayer(const Replay& header, long frame_count, std::unique_ptr<ReplayReader> stream);
  ~ReplayPlayer() override;
  // Puts the recording's profile, seed and pinned clock in place and loads its first scene.
  // False when that scene does not exist.
  bool start(Engine& engine);
  // Plays one frame: injects its input and runs engine.frame(its dt). False once every
  // recorded frame has been played.
  bool step(Engine& engine);
  long frames_played() const { return next_; }
  // Compare the recording's checkpoints on the way (on by default); the final state is
  // compared either way.
  void set_checkpoints(bool on) { checkpoints_ = on; }
  long frame_count() const { return count_; }
  // The first frame whose checksum differed (-1: none so far), and the final verdict once
  // every frame was played (false too when the recording had no end line).
  long diverged_at() const { return diverged_at_; }
  bool matched() const;
  // Nothing differed and every frame was played (a recording without its end line compares
  // its checkpoints only).
  bool ok() const;
  std::uint64_t final_checksum() const { return last_checksum_; }
  std::string verdict() const;  // one line for the player

  const char* subsystem_name() const override { return "replay-player"; }
  void end_frame() override;

 private:
  const Replay& replay_;
  std::unique_ptr<ReplayReader> stream_;
  long count_ = 0;
  ReplayFrame streamed_;                  // the frame being played, when streaming
  const ReplayFrame* current_ = nullptr;  // the frame being played
  std::string stream_error_;              // the recording stopped reading back as it did
  long next_ = 0;
  long playing_ = -1;  // the frame engine.frame() is running
  bool checkpoints_ = true;
  long diverged_at_ = -1;
  std::uint64_t last_checksum_ = 0;
};

}  // namespace nl
