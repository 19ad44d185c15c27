// trafikolusturma: the highway traffic. A fixed pool of eighteen cars is parked off the road
// and brought in 200 units ahead of the player in one of four lanes; cars brake for what is
// ahead of them, crashed cars roll out, and cars the player has left behind (or that ran too
// far ahead) go back to the pool. The same class runs the two lane-change machines (a random
// one every 5 s and one the player's horn asks for) with their turn signals.
//
// Per frame (update): speed control of every active car, the car limit from the player's
// speed, then the horn lane change and the random lane change in progress. Spawning,
// recycling, the random decision and the signal blinking run on repeating timers started in
// start(). Everything happens on the main thread; nothing is allocated after start().
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {
class Rigidbody;
}

namespace nl::game {

class trafikolusturma : public nl::Component {
 public:
  static constexpr int kPoolSize = 18;
  static constexpr int kLampsPerCar = 4;
  // A car's lamps in aracisiklari: car i's lamp l is entry kLampsPerCar * i + l.
  static constexpr int kLampBrakeLeft = 0, kLampBrakeRight = 1, kLampSignalLeft = 2, kLampSignalRight = 3;
  // Values of sinyalvarmi / sinyalvarmikorna: which signal a lane change blinks.
  static constexpr std::int32_t kSignalNone = 0, kSignalLeft = 1, kSignalRight = 2;
  static constexpr int kLaneCount = 4;

  // Spawning and recycling (units, units per second, seconds).
  static constexpr float kSpawnAhead = 200.0f;
  static constexpr int kSpawnSpeedMin = 10;  // plus 0..29
  static constexpr int kSpawnSpeedSpread = 30;
  static constexpr float kSpacingGap = 10.0f;
  static constexpr float kRecycleBehind = 20.0f;
  static constexpr float kRecycleAhead = 230.0f;
  static constexpr float kParkingStep = 5.0f;      // parking slot i sits at x = 5 i
  static constexpr float kBusyRoadSpeed = 200.0f;  // player z velocity that lifts the limit
  static constexpr int kLimitSlow = 13;
  static constexpr int kLimitFast = 18;
  static constexpr int kLimitAtCreation = 10;

  // Speed control.
  static constexpr float kBlockedAhead = 5.0f;  // centre line: something this close stops the car at 10
  static constexpr float kWatchAhead = 20.0f;   // side lines 1 unit left/right
  static constexpr float kSideLineOffset = 1.0f;
  static constexpr float kQueueSpeed = 10.0f;
  static constexpr float kBrakeLampAbove = 10.5f;
  static constexpr float kQueueEase = 0.02f;
  static constexpr float kCrashedSpeed = 5.0f;
  static constexpr float kCrashedEase = 0.05f;

  // Lane changes.
  static constexpr float kNeighbourLane = 3.3f;  // side probes sit this far left/right
  static constexpr float kChangeDistance = 3.25f;
  static constexpr float kDriftSpeed = 1.0f;
  static constexpr float kDriftEase = 0.1f;
  static constexpr float kLeftLimitX = 294.0f;   // a change to the left needs x above this
  static constexpr float kRightLimitX = 300.0f;  // a change to the right needs x below this
  static constexpr float kRandomNear = 60.0f;    // random candidates lie strictly between these
  static constexpr float kRandomFar = 150.0f;    //   distances ahead of the player

  // Scene-wired.
  std::vector<GameObject*> trafikarabalar;  // pool index = position here (each car's TrafficCar)
  GameObject* surucu = nullptr;             // the player's car
  std::vector<float> trafikxkonumlar;       // four lane x positions, left to right
  std::vector<GameObject*> aracisiklari;    // kLampsPerCar per car, in the order of kLampBrakeLeft ...

  // Pool state.
  std::vector<Rigidbody*> aracrigidbodyler;
  Rigidbody* surucurigidbody = nullptr;
  std::vector<std::int32_t> aktifarabalar;
  std::vector<std::int32_t> kazaliarabalar;
  std::int32_t kacarabaaktif = 0;
  std::int32_t maxarac = kLimitAtCreation;
  std::int32_t rasgelekacinci = 0;
  std::int32_t rasgelexkonum = 0;
  Vec3 aracbaslangickonum{0};

  // Random lane change.
  bool seritdegistirmeislemi = true;
  bool seritdegistiriliyormu = false;
  bool seritdegistirmeilk = true;
  std::int32_t hangiaracserit = 0;
  bool seritsolsag = false;  // true = to the right
  float ilkxkonumseritdegistirme = 0;
  std::int32_t sinyalvarmi = 0;  // 0 none, 1 left, 2 right
  bool sinyalleracikmi = false;

  // Horn lane change.
  bool seritdegistirmeislemikorna = true;
  bool seritdegistiriliyormukorna = false;
  bool seritdegistirmeilkkorna = true;
  std::int32_t hangiaracseritkorna = 0;
  bool seritsolsagkorna = false;
  float ilkxkonumseritdegistirmekorna = 0;
  std::int32_t sinyalvarmikorna = 0;
  bool sinyalleracikmikorna = false;

  void start() override;
  void update() override;

  // Marks a car as hit by the player: it rolls out at 5 units per second, brake lamps lit.
  void carpisma(int hangitrafikaraci);
  // The player sounded the horn at car kornaarac.
  void kornaserit(int kornaarac);
  void aracolustur();
  void aracgeridekaldi();
  void seritdegistirme();
  void seritdegistirmekorna(int kornaarachangi);
  void sinyaller();
  void sinyallerkorna();

  // Helpers for the scene, tests and tools.
  float car_length(int i) const { return lengths_[static_cast<size_t>(i)]; }
  bool is_active(int i) const { return aktifarabalar[static_cast<size_t>(i)] != 0; }
  // Reads a pool index from a traffic car's name (characters 7 and 8), or -1. The game
  // itself reads the index from the car's TrafficCar; this checks the names agree.
  static int pool_index_from_name(const std::string& name);

 private:
  struct ChangeState {
    bool* islemi;
    bool* yapiliyor;
    bool* ilk;
    std::int32_t* arac;
    bool* solsag;
    float* ilkx;
    std::int32_t* sinyal;
    bool* acikmi;
  };
  ChangeState random_change();
  ChangeState horn_change();
  void speed_control(int i);
  void progress_change(const ChangeState& s);
  // The per-car lists hold one entry per pool car (start() made them; a script may replace them).
  bool pool_ready() const;
  void blink(const ChangeState& s);
  void park(int i);
  void set_lamp(int car, int lamp, bool on);
  void set_brake_lamps(int car, bool on);
  bool blocked(const Vec3& from, const Vec3& to) const;
  bool front_blocked(int i, float d) const;
  bool side_blocked(int i, float side, float d) const;

  std::array<float, kPoolSize> lengths_{};
};

}  // namespace nl::game
