// Recordings are read a line at a time: however long one is, the reader holds one frame; a
// file cut inside a line (a killed game) reads as cut short instead of a wrong last frame;
// a line without end is refused rather than read without limit.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/automation/replay.h"

namespace fs = std::filesystem;
using namespace nl;

namespace {

const char* kHead = "nitrolane-replay 1\nseed 1\nscene 90\nsize 1280 720\nads test\nclock 0\nprofile 0\nframes\n";

TEST(ReplayStream, AVeryLongRecordingIsReadInConstantMemory) {
  const std::string path = (fs::temp_directory_path() / ("nl-long-" + std::to_string(getpid()) + ".replay")).string();
  constexpr long kFrames = 2'000'000;
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(kHead, f);
    std::fputs("0.0166666675 k+w t 0 -0.6 -0.800000012\n", f);
    for (long i = 1; i < kFrames; ++i) std::fputs(i % 60 == 0 ? "= c 9f0c3a55d2e14b07\n" : "= k+space T 1 m 2 3\n", f);
    std::fprintf(f, "end %ld 00000000000000ab\n", kFrames);
    std::fclose(f);
  }
  ReplayReader reader;
  std::string error;
  ASSERT_TRUE(reader.open(path, error)) << error;
  ReplayFrame frame;
  // Warm up: the frame's lists and the line buffer find their size.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(reader.next(frame, error), ReplayReader::kFrame) << error;
  const size_t before = mallinfo2().uordblks;
  int got;
  while ((got = reader.next(frame, error)) == ReplayReader::kFrame) {
  }
  const size_t after = mallinfo2().uordblks;
  fs::remove(path);
  ASSERT_EQ(got, ReplayReader::kDone) << error;
  EXPECT_EQ(reader.frames_read(), kFrames);
  ASSERT_TRUE(reader.header().end_checksum);
  EXPECT_EQ(*reader.header().end_checksum, 0xabu);
  // Held whole, two million frames would take hundreds of megabytes.
  EXPECT_LT(after > before ? after - before : 0, size_t{1} << 20);
}

TEST(ReplayStream, ALastLineWithoutItsNewlineIsACutNotAFrame) {
  const std::string frames = std::string(kHead) + "0.016 k+w\n= c 00000000000000aa\n";
  struct Case {
    std::string tail;
    long frames;
    bool has_end;
  };
  const Case cases[] = {
      {"", 2, false},                              // cut between lines
      {"= c 0000000000", 2, false},                // inside a checkpoint's checksum
      {"= c 00000000000000bb", 2, false},          // a whole-looking frame, but not known to be whole
      {"= k+spa", 2, false},                       // inside a key name
      {"end 2 00000000", 2, false},                // inside the end line
      {"end 2 00000000000000cd", 2, true},         // a whole end line lacking only its newline
      {"end 2 00000000000000cd\n", 2, true},
      {"= \"unclosed", 2, false},                  // inside a quoted word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    std::string error;
    const auto r = Replay::parse(frames + c.tail, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(static_cast<long>(r->frames.size()), c.frames);
    EXPECT_EQ(r->end_checksum.has_value(), c.has_end);
  }
  // A whole line that is wrong is still an error, with its number.
  std::string error;
  EXPECT_FALSE(Replay::parse(frames + "= k+nosuchkey\n", error));
  EXPECT_NE(error.find("line 11"), std::string::npos) << error;
}

TEST(ReplayStream, ALineWithoutEndIsRefusedAtTheLimit) {
  std::string text = std::string(kHead) + "0.016";
  text.append(ReplayReader::kMaxReplayLine + 10, ' ');
  std::string error;
  EXPECT_FALSE(Replay::parse(text + "\n", error));
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

}  // namespace
