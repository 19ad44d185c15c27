/*
 * Queues callbacks for the finished frame and runs them when deliver() is given its pixels.
 * capture_texture() and save_png() wrap their work in a closure and pass it to capture_image(), so
 * the one static list behind requests() carries every kind of request. No texture or file is made
 * before deliver() runs, so whatever a callback refers to must live until then. The list has no
 * lock: requests and delivery belong on one thread.
 */
#include "platform/render/screenshot.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/render/texture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace nl {

namespace {
struct Request {
  std::function<void(const FrameImage&)> done;
};
std::vector<Request>& requests() {
  static std::vector<Request> r;
  return r;
}

std::filesystem::path home() {
  const char* h = std::getenv("HOME");
  return h && *h ? std::filesystem::path(h) : std::filesystem::path(".");
}

// XDG_PICTURES_DIR from the environment, else from user-dirs.dirs ("$HOME/Pictures" form).
std::filesystem::path pictures_dir() {
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return env;
  std::filesystem::path cfg;
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c)
    cfg = c;
  else
    cfg = home() / ".config";
  std::ifstream in(cfg / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // The value "$HOME/Pictures" leaves "/Pictures" after substr(5). relative_path() drops that
    // leading slash, because joining an absolute path to home() would throw the home part away.
    if (v.rfind("$HOME", 0) == 0) return home() / std::filesystem::path(v.substr(5)).relative_path();
    // A relative value is ignored and the search reads on; ~/Pictures is the last resort.
    if (!v.empty() && v[0] == '/') return v;
  }
  return home() / "Pictures";
}
}  // namespace

void Screenshot::capture_image(std::function<void(const FrameImage&)> done) { requests().push_back({std::move(done)}); }

void Screenshot::capture_texture(std::function<void(TextureId, int, int)> done) {
  capture_image([done = std::move(done)](const FrameImage& img) {
    const TextureId id =
        Textures::create(img.width, img.height, TextureFormat::rgba8, img.rgba.empty() ? nullptr : img.rgba.data());
    if (done) done(id, img.width, img.height);
  });
}

void Screenshot::save_png(std::filesystem::path path, std::function<void(bool)> done) {
  capture_image([path = std::move(path), done = std::move(done)](const FrameImage& img) {
    const bool ok = write_png(path, img);
    if (ok)
      log::info("screenshot saved to {}", path.string());
    else
      log::warn("screenshot could not be written to {}", path.string());
    if (done) done(ok);
  });
}

std::filesystem::path Screenshot::default_folder() { return pictures_dir() / "nitrolane"; }

std::filesystem::path Screenshot::save_to_default_folder() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "nitrolane-%Y%m%d-%H%M%S", &tm);
  const auto folder = default_folder();
  std::filesystem::path path = folder / (std::string(stamp) + ".png");
  // When the stamped name is already on disk, "-2" is tried, then "-3" and so on; the limit on n
  // keeps the loop finite.
  for (int n = 2; std::filesystem::exists(path) && n < 1000; ++n)
    path = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  save_png(path);
  return path;
}

bool Screenshot::write_png(const std::filesystem::path& path, const FrameImage& image) {
  // The PNG writer reads width * height * 4 bytes through a bare pointer, so a shorter buffer is
  // refused: 1280x720 needs 3,686,400 bytes. The cast makes the product a size_t before it can
  // overflow an int.
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
    return false;
  // A folder that cannot be made does not throw here; the write below then fails and returns
  // false.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  return stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

bool Screenshot::pending() { return !requests().empty(); }

void Screenshot::deliver(const FrameImage& frame) {
  // Callbacks may ask for another screenshot: that one waits for the next frame.
  std::vector<Request> now;
  // Swapping first also keeps the loop valid, since a callback's push_back into the list being
  // walked could move its elements.
  now.swap(requests());
  for (auto& r : now)
    if (r.done) r.done(frame);
}

}  // namespace nl
