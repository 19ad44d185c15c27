/*
 * Creates the engine's modules from one EngineConfig and hands each to the engine, which owns it
 * from then on, in the order input, adverts, network, physics, audio, UI, renderer. Adverts and
 * network are configured before their modules are made. Along the way it collects a
 * space-separated summary of what was wired, which it returns.
 */
#include "platform/app/engine_setup.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/net/net_system.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/ui_system.h"
#include "platform/render/render_system.h"
#include "platform/ads/ads.h"
#include "platform/core/subsystem.h"

namespace nl {

std::string add_engine_modules(Engine& engine, const EngineConfig& cfg) {
  std::string wired;
  // Puts a space before each name except the first.
  auto note = [&wired](const char* name) {
    if (!wired.empty()) wired += ' ';
    wired += name;
  };
  (void)cfg;
  {
    InputSystem::Options o;
    o.headless = cfg.headless;
    o.width = cfg.width;
    o.height = cfg.height;
    engine.add_subsystem(std::make_unique<InputSystem>(o));
    Input::bind_defaults();
    note("input");
  }
  ads::configure(cfg.headless ? ads::ProviderKind::test : ads::ProviderKind::local, cfg.no_ads);
  engine.add_subsystem(ads::make_subsystem());
  // Switched-off adverts win over the headless label, though the provider kind above is still
  // chosen by headless.
  note(cfg.no_ads ? "ads(off)" : cfg.headless ? "ads(test)" : "ads(local)");
  {
    const net::Settings s = net::settings_for(cfg.headless, cfg.rival_host);
    net::configure(s);
    engine.add_subsystem(std::make_unique<net::NetSystem>(cfg.headless));
    // A disabled network is named first, whatever loopback_only says.
    note(!s.enabled ? "net(null)" : s.loopback_only ? "net(loopback)" : "net");
  }
  engine.add_subsystem(std::make_unique<PhysicsWorld>());
  note("physics");
  {
    AudioSystem::Options o;
    o.silent = cfg.headless;
    o.mute = cfg.mute;
    auto& audio = engine.add_subsystem(std::make_unique<AudioSystem>(o));
    // The label comes from the module itself, not from cfg, so it reports the state the module
    // ended up in; the renderer's label does the same.
    note(audio.silent() ? "audio(silent)" : "audio");
  }
  {
    auto& ui = engine.add_subsystem(std::make_unique<UiSystem>());
    ui.set_window_size(cfg.width, cfg.height);
    note("ui");
  }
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
  return wired;
}

}  // namespace nl
