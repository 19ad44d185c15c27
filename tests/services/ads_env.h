// A headless engine with the advert module in its frame, for the ads and flow suites.
#pragma once

#include <cstring>
#include <functional>
#include <memory>

#include "platform/ads/ads.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "platform/core/subsystem.h"

namespace nl::test {

// Builds the engine the advert suites run on and steps it at a fixed 60 frames a second; the
// module is added only when no subsystem is named "ads", so calling this twice adds nothing more.
inline void ensure_ads_module(Engine& e) {
  for (const auto& s : e.subsystems())
    if (std::strcmp(s->subsystem_name(), "ads") == 0) return;
  e.add_subsystem(ads::make_subsystem());
}

inline std::unique_ptr<Engine> ads_engine(std::function<void(SceneManager&)> scenes = {},
                                          ads::ProviderKind kind = ads::ProviderKind::test, bool disabled = false) {
  auto e = make_headless_engine(std::move(scenes));
  ensure_ads_module(*e);
  ads::reset();
  ads::configure(kind, disabled);
  return e;
}

inline void frames(Engine& e, int n) { run_frames(e, n, 1.0f / 60.0f); }
// Rounds to the nearest whole frame: 1.5 s is 90 frames and 0.7 s is 42.
inline void seconds(Engine& e, float s) { run_frames(e, static_cast<int>(s * 60.0f + 0.5f), 1.0f / 60.0f); }

}  // namespace nl::test
