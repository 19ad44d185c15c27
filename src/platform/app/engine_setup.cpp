#include "platform/app/engine_setup.h"

#include <memory>

#include "platform/app/modules.h"
#include "platform/core/engine.h"
#include "platform/net/net_system.h"
#if NL_APP_HAS_INPUT
#include "platform/input/input.h"
#endif
#if NL_APP_HAS_PHYSICS
#include "platform/physics/physics_world.h"
#endif
#if NL_APP_HAS_AUDIO
#include "platform/audio/audio_system.h"
#endif
#if NL_APP_HAS_UI
#include "platform/ui/ui_system.h"
#endif
#if NL_APP_HAS_RENDER
#include "platform/render/render_system.h"
#endif
#if NL_APP_HAS_ADS
#include "platform/ads/ads.h"
#include "platform/core/subsystem.h"
#endif

namespace nl {

std::string add_engine_modules(Engine& engine, const EngineConfig& cfg) {
  std::string wired;
  auto note = [&wired](const char* name) {
    if (!wired.empty()) wired += ' ';
    wired += name;
  };
  (void)cfg;
#if NL_APP_HAS_INPUT
  {
    InputSystem::Options o;
    o.headless = cfg.headless;
    o.width = cfg.width;
    o.height = cfg.height;
    engine.add_subsystem(std::make_unique<InputSystem>(o));
    Input::bind_defaults();
    note("input");
  }
#endif
#if NL_APP_HAS_ADS
  ads::configure(cfg.headless ? ads::ProviderKind::test : ads::ProviderKind::local, cfg.no_ads);
  engine.add_subsystem(ads::make_subsystem());
  note(cfg.no_ads ? "ads(off)" : cfg.headless ? "ads(test)" : "ads(local)");
#endif
  {
    const net::Settings s = net::settings_for(cfg.headless, cfg.rival_host);
    net::configure(s);
    engine.add_subsystem(std::make_unique<net::NetSystem>(cfg.headless));
    note(!s.enabled ? "net(null)" : s.loopback_only ? "net(loopback)" : "net");
  }
#if NL_APP_HAS_PHYSICS
  engine.add_subsystem(std::make_unique<PhysicsWorld>());
  note("physics");
#endif
#if NL_APP_HAS_AUDIO
  {
    AudioSystem::Options o;
    o.silent = cfg.headless;
    o.mute = cfg.mute;
    auto& audio = engine.add_subsystem(std::make_unique<AudioSystem>(o));
    note(audio.silent() ? "audio(silent)" : "audio");
  }
#endif
#if NL_APP_HAS_UI
  {
    auto& ui = engine.add_subsystem(std::make_unique<UiSystem>());
    ui.set_window_size(cfg.width, cfg.height);
    note("ui");
  }
#endif
#if NL_APP_HAS_RENDER
  {
    RenderSystem::Options o;
    o.headless = cfg.headless;
    o.width = cfg.width;
    o.height = cfg.height;
    o.fullscreen = cfg.fullscreen;
    o.vsync = cfg.vsync;
    o.fps_cap = cfg.fps_cap;
    auto& render = engine.add_subsystem(std::make_unique<RenderSystem>(o));
    note(render.headless() ? "render(null)" : "render");
  }
#endif
  return wired;
}

}  // namespace nl
