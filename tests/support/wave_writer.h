// OpenAL Soft's wave-writer backend for tests that listen to what really comes out of the
// library: a temporary alsoft.conf sends the default device to a WAV file, and read_wave
// reads it back. OpenAL Soft reads its configuration once, at its first call, so a program
// calls wave_writer() before it opens its first device. The folder goes when the program ends.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nl::test {

struct WaveWriter {
  std::string dir, file;
  bool ready = false;
  WaveWriter() {
    char dir_template[] = "/tmp/nl_wave_XXXXXX";
    if (!mkdtemp(dir_template)) return;
    dir = dir_template;
    file = dir + "/out.wav";
    const std::string conf = dir + "/alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = mono\nfrequency = 44100\nsample-type = int16\n"
                           "dither = false\nhrtf = false\n[wave]\nfile = "
                        << file << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    ready = true;
  }
  ~WaveWriter() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

inline const WaveWriter& wave_writer() {
  static WaveWriter w;
  return w;
}

struct Wave {
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

inline Wave read_wave(const std::string& path) {
  Wave w;
  std::ifstream f(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  auto u16 = [&](size_t at) {
    std::uint16_t v = 0;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
  };
  if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF") return w;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id(bytes.data() + at, 4);
    std::uint32_t size = u32(at + 4);
    if (id == "fmt ") {
      w.channels = u16(at + 10);
      w.rate = static_cast<int>(u32(at + 12));
      w.bits = u16(at + 22);
    } else if (id == "data") {
      // A writer that was not closed cleanly leaves the size open; take what is there.
      size = static_cast<std::uint32_t>(std::min<size_t>(size, bytes.size() - at - 8));
      w.samples.resize(size / 2);
      std::memcpy(w.samples.data(), bytes.data() + at + 8, w.samples.size() * 2);
      break;
    }
    at += 8 + size + (size & 1);
  }
  return w;
}

}  // namespace nl::test
