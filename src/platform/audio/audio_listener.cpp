/*
 * Keeps the enabled listeners in a list in the order they were enabled; the front one is active,
 * and disabling it promotes the next.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "platform/core/reflect.h"

namespace nl {
namespace {
std::vector<AudioListener*>& listeners() {
  static std::vector<AudioListener*> list;
  return list;
}
}  // namespace

AudioListener* AudioListener::active() {
  auto& l = listeners();
  return l.empty() ? nullptr : l.front();
}

void AudioListener::on_enable() {
  auto& l = listeners();
  // A repeated enable neither duplicates the entry nor changes its place.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void AudioListener::on_disable() {
  auto& l = listeners();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

}  // namespace nl

NL_REFLECT_NAMED(nl::AudioListener, AudioListener) {}
