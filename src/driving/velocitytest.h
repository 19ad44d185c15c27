// velocitytest: the player's car and the controller of a driving run.
//
// One object of this class lives on the player car in every driving scene. It is split by
// concern over several files:
//   vehicle.cpp    set-up, physics step (steering, drive, brake, nitro), gearbox, the car's
//                  part of the frame and late steps, the held-state operations, camera switch
//   horn.cpp       the horn and its request to the traffic
//   scoring.cpp    near misses, combos, the HUD's run texts, the progress marker
//   run_end.cpp    run set-up from the level tables, crash / time up / finish, results,
//                  pause menu, rewarded videos, top speed
//   rival.cpp      the rival race (mode 3)
// Every field and operation is registered for reflection under the names below (the
// scenario harness and the UI's button bindings call them by name).
//
// Units: speed and rpm as the HUD shows them (km/h, engine revolutions), forces in newtons,
// positions in metres along the world axes (+z down the road, +x to the right).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "services/reward_receiver.h"

namespace nl {
class GameObject;
class Rigidbody;
class BoxCollider;
class ParticleSystem;
class AudioSource;
class AudioClip;
class Camera;
class Text;
class Animator;
}  // namespace nl

namespace nl::game {

class trafikolusturma;
class AdmobAds;

// What a ray cast of the controller last met (the near-miss rays and the horn ray).
struct RayHitInfo {
  bool any = false;
  GameObject* object = nullptr;
  Vec3 point{0};
  float distance = 0;
};

// The reward receiver of route 0: it registers with the ads manager at set-up.
class velocitytest : public Component, public RewardReceiver {
 public:
  // The live controller of the driving scene, or nullptr outside one.
  static velocitytest* Instance;
  static velocitytest* instance() { return Instance; }

  // Tuning constants of the car, in the units of the fields they feed.
  static constexpr float kSteerButtonSpeed = 16.0f;     // m/s sideways with a steering button
  static constexpr float kSteerButtonEase = 0.1f;       // per physics step
  // Keys and the pad press a steering control all or nothing; their push eases in over
  // this many physics steps, so a tap moves the car within its lane. Fingers steer at once.
  static constexpr float kKeySteerRampSteps = 8.0f;
  static constexpr float kTiltGain = 400.0f;            // x acceleration → sideways m/s
  static constexpr float kTiltEase = 0.2f;
  static constexpr float kBrakeForce = 60000.0f;        // N, also the crash's self-braking
  static constexpr float kCrawlSpeedKmh = 35.0f;        // below it the car idles forward
  static constexpr float kCrawlVelocity = 9.0f;         // m/s, the idle roll
  static constexpr float kFirstGearForce = 8000.0f;     // N, until the first gear change
  static constexpr float kGearForcePerRatio = 5000.0f;  // N per unit of gear ratio
  static constexpr float kUpshiftRpm = 7500.0f;
  static constexpr float kDownshiftRpm = 4500.0f;
  static constexpr float kRpmPerKmhRatio = 33.0f;
  static constexpr float kGearTimerPeriod = 0.1f;       // s
  static constexpr float kNitroPerFrame = 0.3f;         // of 100, per late frame while held
  static constexpr float kFovEase = 0.02f;              // per late frame
  static constexpr float kFovNormal = 60.0f;            // degrees
  static constexpr float kFovNitro = 100.0f;            // degrees
  static constexpr float kHornRange = 70.0f;            // m
  static constexpr float kNearMissRange = 2.0f;         // m, each side
  static constexpr float kNearMissHeight = 2.0f;        // m above the body's position
  static constexpr float kNearMissMinKmh = 150.0f;

  // ---- the car (set-up, physics, gearbox, wheels, nitro, sounds, cameras) ----
  std::int32_t kacinciaraba = 6;
  std::string kademestring = "000";
  std::array<std::int32_t, 3> kacincikademe{0, 0, 0};  // power, handling, brake: 0..6
  std::array<float, 4> aracbilgileri{0, 0, 0, 0};      // power, braking, tilt gain, rated top km/h
  // Slots of kacincikademe (upgrade levels) and of aracbilgileri (the car's statistics).
  static constexpr size_t kUpgradePower = 0, kUpgradeHandling = 1, kUpgradeBrake = 2;
  static constexpr size_t kStatPower = 0, kStatBraking = 1, kStatTilt = 2, kStatTopSpeed = 3;
  Rigidbody* rb = nullptr;
  std::vector<float> gearratios{3.2f, 2.3f, 1.75f, 1.4f, 1.15f, 1.0f};  // gears 1..6 (scene content)
  std::int32_t kacincivites = 1;
  float kullanilanforce = kFirstGearForce;
  float speed = 0;
  float rpm = 0;
  bool hizdugmesi = false;
  bool frendugmesi = false;
  bool sagabasmak = false;
  bool solabasmak = false;
  // The held steering control is held by keys or the pad alone (no finger on it): its push
  // eases in (kKeySteerRampSteps); key_steer_ramp is how far, 0..1.
  bool steer_by_keys = false;
  float key_steer_ramp = 0;
  bool nosbasmak = false;
  float nosmiktar = 100;
  bool nosbittimi = false;
  bool kontrolsensormu = true;
  float yanalhiz = 0;
  float onarkahiz = 0;
  bool kazami = false;
  std::array<GameObject*, 2> onlastikler{nullptr, nullptr};
  static constexpr size_t kFrontWheelLeft = 0, kFrontWheelRight = 1;  // slots of onlastikler
  GameObject* carbodyonearkaya = nullptr;
  GameObject* carbodysagasola = nullptr;
  GameObject* carbodyyekseni = nullptr;
  GameObject* solstop = nullptr;
  GameObject* sagstop = nullptr;
  ParticleSystem* egsozparticle1 = nullptr;
  ParticleSystem* egsozparticle2 = nullptr;
  ParticleSystem* nosparticle1 = nullptr;
  ParticleSystem* nosparticle2 = nullptr;
  GameObject* nosbutton = nullptr;
  std::array<AudioSource*, 8> audiosourceler{};
  // Slots of audiosourceler.
  static constexpr size_t kAudioBumpedHorn = 0;  // the horn of a bumped traffic car
  static constexpr size_t kAudioCountUp = 1;     // the results' count-up loop
  static constexpr size_t kAudioEngine = 2;
  static constexpr size_t kAudioOneShots = 3;    // crash, bump, ticks, gear change
  static constexpr size_t kAudioNitro = 4;
  static constexpr size_t kAudioNearMiss = 5;
  static constexpr size_t kAudioHorn = 6;        // the player's horn: looping, volume switched
  static constexpr size_t kAudioReward = 7;
  std::vector<std::shared_ptr<AudioClip>> trafikkornalar;
  // Slots of trafikkornalar (the table of art/sounds/sound_names.h).
  static constexpr size_t kBumpedHornClips = 10;  // clips 0 .. 9 are horns of bumped traffic cars
  static constexpr size_t kClipCrash = 10, kClipBump = 11, kClipTick = 12, kClipGearChange = 14;
  std::array<Camera*, 4> kameralar{};
  // Slots of kameralar, in the order the camera button steps through them.
  static constexpr size_t kCameraChase = 0, kCameraClose = 1, kCameraBumper = 2, kCameraHigh = 3;
  std::int32_t hangikamera = 0;
  std::array<Text*, 6> gameplaycanvastext{};
  // Slots of gameplaycanvastext, the HUD's texts (high speed in seconds).
  static constexpr size_t kHudSpeed = 0, kHudDistance = 1, kHudScore = 2, kHudCombo = 3, kHudTimeLeft = 4,
                          kHudHighSpeed = 5;
  GameObject* trafikolusturma = nullptr;
  ::nl::game::trafikolusturma* trafikolusturmascript = nullptr;  // the traffic generator on that object
  AdmobAds* admobscript = nullptr;                               // the ads manager
  GameObject* AdMobadobject = nullptr;

  // ---- controls ----
  GameObject* solbuton = nullptr;
  GameObject* sagbuton = nullptr;
  GameObject* frenbuton = nullptr;
  GameObject* frenbutongizli = nullptr;  // the brake button of the tilt scheme

  // ---- scoring ----
  // Slots of animasyonlar: the HUD's banners and indicators, the results' entries (each with
  // the state it plays) and the rival race's two markers.
  static constexpr size_t kAnimHighSpeed = 0;           // high-speed banner
  static constexpr size_t kAnimCombo = 1;               // combo banner
  static constexpr size_t kAnimNearMissLeft = 2, kAnimNearMissRight = 3;
  static constexpr size_t kAnimResultScore = 4;         // "gameoverscoreduzu"
  static constexpr size_t kAnimResultDistance = 5;      // "gameoverdistanceduzu"
  static constexpr size_t kAnimResultNearMiss = 6;      // "gameovernearmissduzu"
  static constexpr size_t kAnimResultHighSpeed = 7;     // "gameoveroverspeedduzu"
  static constexpr size_t kAnimResultOpposite = 8;      // "gameoveroppositeduzu"
  static constexpr size_t kAnimResultMainMenu = 9;      // "gameovermainmenuduzu"
  static constexpr size_t kAnimResultRestart = 10;      // "gameoverrestartduzu"
  static constexpr size_t kAnimResultMoney = 11;        // "gameovermoneyduzu"
  static constexpr size_t kAnimResultBackdrop = 12;     // "gameoverbackgroundduzu", as does
  static constexpr size_t kAnimResultCard = 13;         //   the card in front of it
  static constexpr size_t kAnimCrackedGlass = 14;       // "gameoverkirikcamduzu"
  static constexpr size_t kAnimRivalPlayer = 15, kAnimRivalOpponent = 16;  // "multiplayeraracduzu"
  static constexpr size_t kAnimCount = 17;
  Vec3 nearmissvector{0};
  RayHitInfo hit;     // left near-miss ray, also the horn ray
  RayHitInfo hitsag;  // right near-miss ray
  std::string hitname;     // "empty" once the left side scanned clear
  std::string hitnamesag;  // "empty" once the right side scanned clear
  bool comboacikmi2 = false;  // left side occupied
  bool comboacikmi1 = false;  // right side occupied
  std::int32_t combosayisi = 0;
  std::int32_t toplamcombosayisi = 0;
  float combosuresi = 0;  // frames
  bool comboanimacikmi = false;
  std::int32_t totalscore = 0;
  float highspeedcurrent = 0;
  float highspeedtotal = 0;
  float kalanzaman = 0;
  float gidilecekmesafe = 5;
  std::vector<Animator*> animasyonlar = std::vector<Animator*>(kAnimCount, nullptr);
  std::array<bool, 4> animasyonlaracikmi{false, false, false, false};  // [kAnimHighSpeed]: banner shown
  GameObject* arabaimage = nullptr;  // player's marker on the progress bar

  // ---- run end and results ----
  std::int32_t multiplayeroyunmu = 0;
  GameObject* finishraceobject = nullptr;
  bool finishmi = false;
  std::int32_t finishsayi = 0;
  bool surebittimi = false;
  std::int32_t kalanzamanbikere = 0;
  std::int32_t topspeed = 0;
  std::int32_t topspeedyeni = 0;
  bool topspeeddegistimi = false;
  float totalmoney = 0;
  float gameoversayi = 0;
  GameObject* videoiconartion = nullptr;
  bool videoiconbikere = true;
  GameObject* ikikatbutton = nullptr;
  GameObject* nexticon = nullptr;
  bool hangivideobutton = false;
  bool videoizledimi = false;
  bool videoreklambikere = true;
  std::array<GameObject*, 4> canvaslar{};
  static constexpr size_t kCanvasHud = 0, kCanvasResults = 1, kCanvasCrash = 2, kCanvasPause = 3;
  std::array<Text*, 11> gameovertexts{};
  // Slots of gameovertexts, the results' texts (high speed in seconds; the opposite-lane
  // row never shows).
  static constexpr size_t kResultKm = 0, kResultDistanceMoney = 1, kResultNearMisses = 2, kResultNearMissMoney = 3,
                          kResultHighSpeed = 4, kResultHighSpeedMoney = 5, kResultOpposite = 6,
                          kResultOppositeMoney = 7, kResultScore = 8, kResultMoney = 9, kResultRival = 10;
  std::int32_t kornasirasi = 0;
  bool karsiseritvarmi = false;  // opposite-lane row of the results; nothing sets it
  // Run-end bookkeeping of our own: whether the run's earnings reached "money" (they do so
  // once), and whether the money count-up and the rival count still tick (their timers are
  // no-ops once these clear).
  bool kazanceklendi = false;
  bool sayimsuruyor = false;
  bool multisayimsuruyor = false;

  // ---- rival race ----
  std::int32_t multiplayerkacparalikoyun = 1;
  std::int32_t multiplayerzkonum = 0;
  bool multiplayerkimkazandi = true;
  std::int32_t multigerisayimdeger = 0;
  // Our own: a rematch's stake is taken and its load is under way (a second press pays
  // nothing more).
  bool rovansodendi = false;
  GameObject* multiplayerarabaui = nullptr;
  GameObject* multiplayercarpiui = nullptr;
  GameObject* multiplayerobject = nullptr;
  Text* multiaraba1text = nullptr;
  Text* multiaraba2text = nullptr;

  // ---- operations: the car (vehicle.cpp) ----
  void hizdugmesipress(bool basildimi);
  void frendugmesipress(bool basildimifren);
  void nosdugmesipress(bool nosbasildimi);
  void sagabas(bool sagabastimi);
  void solabas(bool solabastimi);
  void kameradegistir();
  void vitesdegistirme();
  // horn.cpp
  void arabakornaplay(bool kornases);

  // ---- operations: run end (run_end.cpp) ----
  void pausebutton();
  void pausecontiune();
  void pausemainmenu();
  void pauserestart();
  void mainmenu();
  void restartbutton();
  void restartgame();
  void ikikatkazan();
  void videoiconartionbutton();
  void ShowRewardedAd();
  void videokapatildi();
  void videoizlendiadmobad() override;
  void sayim();

  // ---- operations: rival race (rival.cpp) ----
  void multiplayerarabadeger(std::int32_t zkonum);
  void oyuncuayrildi();
  void multiplayerdegergonder();
  void multiplayersurec();
  void sayimmultiplayer();

  // ---- helpers shared between the files ----
  // The car's statistics for a car number and upgrade levels (power, handling, brake).
  static std::array<float, 4> car_statistics(std::int32_t car, std::int32_t power, std::int32_t handling,
                                             std::int32_t brake);
  // Shows the buttons of the chosen control scheme (0 buttons, otherwise tilt).
  void apply_control_scheme(std::int32_t scheme);
  // The active camera's object / camera, or nullptr.
  Camera* active_camera() const;
  // Engine source volume (kAudioEngine), used by the run end's pause and resume too.
  void set_engine_volume(float v);
  // The engine volume the controls set (0.3 pressed, 0.2 let go); left alone while paused.
  void control_engine_volume(float v);

  // run_end.cpp: run set-up (mode, time limit, goal, finish line), the run's part of the
  // late step (scoring then run end, in their order), collisions, step T and the results.
  void run_setup();
  void run_after_setup();
  void run_late_step();
  void save_top_speed();
  // Credits the run's earnings (times 1, or 4 for the earnings video) unless already done.
  void credit_earnings(std::int32_t times);
  Sequence results_sequence();
  // rival.cpp
  void rival_setup();
  void rival_finish();
  Sequence rival_results_sequence();
  // The results' restart after a rival race: the same race again for the same stake, taken
  // again as the lobby takes it. Refused, with the lobby's words, when the money is short;
  // true when the rematch may load.
  bool rival_rematch();
  // scoring.cpp: the per-frame near-miss scan and the combo closing.
  void near_miss_scan();
  void combo_timer();

  // The device tilt used by the tilt scheme (x of the acceleration vector); the input
  // module's reading, or the value a test set. Without a real sensor the reading is the
  // keyboard's or the stick's emulated phone, which tips all the way to 1 g; it counts at
  // kEmulatedTiltPeak of that, the tilt a player holds a phone at (about 25 degrees), so
  // A/D in the tilt scheme steers about as fast as the buttons do.
  float tilt_x() const;
  static constexpr float kEmulatedTiltPeak = 0.4f;
  bool tilt_override = false;
  float tilt_override_x = 0;

  // Component steps.
  void awake() override;
  void start() override;
  void fixed_update() override;
  void update() override;
  void late_update() override;
  void on_collision_enter(const Collision& c) override;
  void on_destroy() override;

 private:
  void car_late_step();
  void physics_step();
};

}  // namespace nl::game
