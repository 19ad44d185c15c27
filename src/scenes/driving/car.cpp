// The driving scene's player car: the generic car that the assembly turns into the chosen one
// (base object with body and collider, the three leaning body pivots, four wheels, six rear
// attachments, the sound sources) and the four driving cameras.
#include <string>

#include "art/cars/car_models.h"
#include "art/sounds/sound_names.h"
#include "driving/surucuaracayarlama.h"
#include "driving/velocitytest.h"
#include "driving/visual_interpolation.h"
#include "driving/wheel_spin.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/lens_flare.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/resources/resources.h"
#include "profile/profile_keys.h"
#include "scenes/driving/car_tuning.h"
#include "scenes/driving/driving_scene.h"
#include "world/CarCamera.h"
#include "world/camerashake.h"

namespace nl::game {
namespace {

GameObject& child(Scene& s, const std::string& name, GameObject& parent, Vec3 pos = Vec3(0)) {
  GameObject& o = s.create(name, &parent.transform());
  o.transform().set_local_position(pos);
  return o;
}

ParticleSystem& exhaust_puffs(GameObject& o) {
  auto& p = o.add<ParticleSystem>();
  p.looping = false;
  p.burst = 14;
  p.max_particles = 40;
  p.lifetime = 0.7f;
  p.speed = 2.2f;
  p.spread = 25;
  p.start_size = 0.18f;
  p.end_size = 0.9f;
  p.start_color = Color(0.55f, 0.55f, 0.58f, 0.55f);
  p.end_color = Color(0.6f, 0.6f, 0.62f, 0.0f);
  p.blend = ParticleBlend::alpha;
  p.space = ParticleSpace::world;
  p.gravity = Vec3(0, 0.6f, 0);
  return p;
}

ParticleSystem& nitro_flame(GameObject& o) {
  auto& p = o.add<ParticleSystem>();
  p.looping = true;
  p.rate = 140;
  p.max_particles = 80;
  p.lifetime = 0.2f;
  p.lifetime_jitter = 0.3f;
  p.speed = 8.0f;
  p.spread = 7;
  p.start_size = 0.55f;
  p.end_size = 0.1f;
  p.start_color = Color(0.35f, 0.6f, 1.0f, 0.7f);
  p.end_color = Color(1.0f, 0.45f, 0.1f, 0.0f);
  p.blend = ParticleBlend::additive;
  p.space = ParticleSpace::local;
  return p;
}

struct CameraSpot {
  const char* name;
  Vec3 position;
  float pitch;
  float fov;
  bool levelled;
};

}  // namespace

void build_driving_car(DrivingSceneContext& ctx) {
  Scene& s = ctx.scene;
  // The car the assembly will build, for what has to be right before set-up: tuning and
  // the bumper camera's place. Without a choice in the profile the controller drives car 6.
  const int tuned_car = profile::has(profile::keys::kacinciaraba) ? profile::get(profile::keys::kacinciaraba) : 6;
  const CarTuning& tune = car_tuning(tuned_car);

  GameObject& car = s.create("surucu");
  car.set_tag("Player");
  car.transform().set_position({tune.lanes[static_cast<size_t>(tune.start_lane)], tune.road_y, tune.start_z});

  auto& body = car.add<Rigidbody>();
  body.set_mass(tune.mass);
  body.set_drag(tune.drag);
  body.set_angular_drag(tune.angular_drag);
  // The controller steers by velocity and relies on the heading staying +z; the car runs at
  // road height without touching the road, so it needs no gravity either.
  body.set_use_gravity(false);
  body.set_constraints(Rigidbody::FreezeRotation | Rigidbody::FreezePositionY);
  auto& box = car.add<BoxCollider>();
  box.set_center({0, 0.54f, 0.15f});
  box.set_size({1.68f, 0.75f, 4.23f});
  car.add<AudioListener>();

  auto& v = car.add<velocitytest>();
  auto& asm_ = car.add<surucuaracayarlama>();
  v.gearratios = tune.gearratios;

  // Everything seen or looked through hangs under one visual root, drawn between physics steps.
  GameObject& visual = child(s, "gorsel", car);
  auto& smooth = car.add<VisualInterpolation>();
  smooth.body = &body;
  smooth.visual = &visual;
  auto& shadow = visual.add<BlobShadow>();
  shadow.ground_y = tune.road_y;
  shadow.size = Vec2(2.3f, 5.0f);
  shadow.offset = Vec3(0, 0, 0.15f);

  // Body pivots: yaw, roll, pitch, with the body model under the last one.
  GameObject& yaw = child(s, "carbodyyekseni", visual);
  GameObject& roll = child(s, "carbodysagasola", yaw);
  GameObject& pitch = child(s, "carbodyonearkaya", roll);
  v.carbodyyekseni = &yaw;
  v.carbodysagasola = &roll;
  v.carbodyonearkaya = &pitch;
  asm_.parentobject = &pitch;
  asm_.arabatemelobject = &car;

  // Rear attachments: exhaust puffs (0, 1), nitro flames (2, 3), brake lamps (4, 5); the
  // emitters face backwards.
  const char* attach_names[6] = {"egsoz_sol", "egsoz_sag", "nos_sol", "nos_sag", "stop_sol", "stop_sag"};
  for (int i = 0; i < 6; ++i) {
    GameObject& a = child(s, attach_names[i], pitch);
    a.transform().set_local_euler_angles({0, 180, 0});
    asm_.digerobjeler[static_cast<size_t>(i)] = &a;
  }
  v.egsozparticle1 = &exhaust_puffs(*asm_.digerobjeler[surucuaracayarlama::kExhaustLeft]);
  v.egsozparticle2 = &exhaust_puffs(*asm_.digerobjeler[surucuaracayarlama::kExhaustRight]);
  v.nosparticle1 = &nitro_flame(*asm_.digerobjeler[surucuaracayarlama::kFlameLeft]);
  v.nosparticle2 = &nitro_flame(*asm_.digerobjeler[surucuaracayarlama::kFlameRight]);
  auto lamp_mesh = Mesh::make_box({0.4f, 0.13f, 0.05f});
  for (size_t i : {surucuaracayarlama::kLampLeft, surucuaracayarlama::kLampRight}) {
    GameObject& lamp = *asm_.digerobjeler[i];
    lamp.add<MeshRenderer>(lamp_mesh, cars::brake_lamp_material());
    auto& flare = lamp.add<LensFlare>();
    flare.color = Color(1.0f, 0.15f, 0.1f, 1);
    flare.brightness = 0.55f;
    flare.size = 1.1f;
    lamp.set_active(false);
  }
  v.solstop = asm_.digerobjeler[surucuaracayarlama::kLampLeft];
  v.sagstop = asm_.digerobjeler[surucuaracayarlama::kLampRight];

  // Wheels: pivots the controller steers, tyres that roll. The left wheels are turned round
  // so their rims face outwards.
  for (int i = 0; i < 4; ++i) {
    GameObject& pivot = child(s, "lastik" + std::to_string(i), visual);
    const bool left = i >= 2;
    if (left) pivot.transform().set_local_euler_angles({0, 180, 0});
    GameObject& tyre = child(s, "tyre", pivot);
    tyre.add<MeshRenderer>(cars::wheel_mesh(tuned_car), cars::wheel_material());
    auto& spin = tyre.add<WheelSpin>();
    spin.body = &body;
    spin.radius = cars::kWheelRadius;
    spin.direction = left ? -1.0f : 1.0f;
    asm_.lastikler[static_cast<size_t>(i)] = &pivot;
  }
  v.onlastikler[velocitytest::kFrontWheelLeft] = asm_.lastikler[surucuaracayarlama::kWheelFrontLeft];
  v.onlastikler[velocitytest::kFrontWheelRight] = asm_.lastikler[surucuaracayarlama::kWheelFrontRight];

  // Sounds. The engine's source is also the assembly's engine-sound object, so the pitch and
  // volume of the controller reach the car's own engine.
  GameObject& sounds_obj = child(s, "sesler", car);
  for (size_t i = 0; i < v.audiosourceler.size(); ++i) {
    GameObject& holder = i == velocitytest::kAudioEngine ? child(s, "motor", car) : sounds_obj;
    auto& src = holder.add<AudioSource>();
    v.audiosourceler[i] = &src;
  }
  AudioSource& engine = *v.audiosourceler[velocitytest::kAudioEngine];
  asm_.enginesoundobject = &engine.game_object();
  engine.loop = true;
  engine.volume = 0.2f;
  AudioSource& count_up = *v.audiosourceler[velocitytest::kAudioCountUp];
  count_up.clip = Resources::load<AudioClip>(sounds::count_up);
  count_up.loop = true;
  AudioSource& nitro = *v.audiosourceler[velocitytest::kAudioNitro];
  nitro.clip = Resources::load<AudioClip>(sounds::nitro);
  nitro.loop = true;
  v.audiosourceler[velocitytest::kAudioNearMiss]->clip = Resources::load<AudioClip>(sounds::near_miss);
  AudioSource& horn = *v.audiosourceler[velocitytest::kAudioHorn];
  horn.clip = Resources::load<AudioClip>(sounds::player_horn);
  horn.loop = true;
  horn.volume = 0;
  horn.play_on_awake = true;
  v.audiosourceler[velocitytest::kAudioReward]->clip = Resources::load<AudioClip>(sounds::reward);
  v.trafikkornalar.clear();
  for (const char* name : sounds::trafikkornalar_table) v.trafikkornalar.push_back(Resources::load<AudioClip>(name));

  // Cameras: chase, close chase, bumper, high. Only the first is on at the start of a run.
  const auto geo = surucuaracayarlama::geometry_for(tuned_car);
  const float nose = geo[cars::kColliderCentreSlot + 2] + geo[cars::kColliderSizeSlot + 2] * 0.5f;
  const CameraSpot spots[4] = {
      {"kamera_takip", {0, 2.75f, -7.4f}, 10.5f, 60.0f, false},
      {"kamera_yakin", {0, 1.85f, -5.9f}, 0.0f, 60.0f, true},
      {"kamera_tampon", {0, 0.78f, nose + 0.15f}, 0.0f, 68.0f, true},
      {"kamera_yuksek", {0, 7.2f, -11.0f}, 24.0f, 60.0f, false},
  };
  for (size_t i = 0; i < 4; ++i) {
    GameObject& cam_obj = child(s, spots[i].name, visual, spots[i].position);
    cam_obj.transform().set_local_euler_angles({spots[i].pitch, 0, 0});
    if (i == velocitytest::kCameraChase) cam_obj.set_tag("MainCamera");
    auto& cam = cam_obj.add<Camera>();
    cam.field_of_view = spots[i].fov;
    cam.near_clip = i == velocitytest::kCameraBumper ? 0.1f : 0.3f;
    cam.far_clip = 1500.0f;
    cam_obj.add<camerashake>();
    cam_obj.add<BlurEffect>();
    if (spots[i].levelled) cam_obj.add<CarCamera>();
    v.kameralar[i] = &cam;
    if (i != velocitytest::kCameraChase) cam_obj.set_active(false);
  }

  ctx.named["surucu"] = &car;
  ctx.named["carbody"] = &pitch;
  ctx.named["MainCamera"] = &v.kameralar[velocitytest::kCameraChase]->game_object();

  ctx.wiring.push_back([&ctx, &v] {
    if (GameObject* traffic = ctx.get("trafikolusturma")) v.trafikolusturma = traffic;
    if (GameObject* finish = ctx.get("finishraceobject")) v.finishraceobject = finish;
  });
}

}  // namespace nl::game
