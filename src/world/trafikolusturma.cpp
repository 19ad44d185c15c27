// The traffic pool: set-up, the per-frame speed control, spawning and recycling.
// The lane-change machines and signals are in traffic_lane_change.cpp.
#include "world/trafikolusturma.h"

#include <cctype>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "world/traffic_car.h"

namespace nl::game {

namespace {
// Lerp with t limited to 0..1, as every easing of the traffic uses it.
float ease(float a, float b, float t) { return nl::lerp(a, b, nl::clamp01(t)); }
}  // namespace

// Only length and the two digits are checked, not the prefix: "trafik07" gives 7, "trafik18" gives
// -1 because the pool ends at 17. The cast matters because isdigit is undefined for negative char
// values.
int trafikolusturma::pool_index_from_name(const std::string& name) {
  if (name.size() < 8) return -1;
  const char hi = name[6], lo = name[7];
  if (!std::isdigit(static_cast<unsigned char>(hi)) || !std::isdigit(static_cast<unsigned char>(lo))) return -1;
  const int idx = (hi - '0') * 10 + (lo - '0');
  return idx < kPoolSize ? idx : -1;
}

// Sizes the per-car lists before anything else, since pool_ready() tests them, and starts the
// timers last. A missing car leaves a null body and a length of 0 in its slot, so the indices of
// the other cars do not shift.
void trafikolusturma::start() {
  surucurigidbody = surucu ? surucu->get<Rigidbody>() : nullptr;
  aracrigidbodyler.assign(kPoolSize, nullptr);
  aktifarabalar.assign(kPoolSize, 0);
  kazaliarabalar.assign(kPoolSize, 0);
  for (int i = 0; i < kPoolSize; ++i) {
    GameObject* car = i < static_cast<int>(trafikarabalar.size()) ? trafikarabalar[static_cast<size_t>(i)] : nullptr;
    aracrigidbodyler[static_cast<size_t>(i)] = car ? car->get<Rigidbody>() : nullptr;
    // The car's own record of its index: the scene builder's pool carries it already; a
    // pool wired by hand gets it here, before the first physics step can report a hit.
    if (car) {
      TrafficCar* own = car->get<TrafficCar>();
      if (!own) own = &car->add<TrafficCar>();
      own->pool_index = i;
    }
    // Collider sizes never change during a run, so the lengths are read once.
    const BoxCollider* box = car ? car->get<BoxCollider>() : nullptr;
    // The collider size is local, so the world scale is applied: size 2 at scale 2 gives a length
    // of 4. A car without a box counts as length 0.
    lengths_[static_cast<size_t>(i)] = box ? box->size().z * car->transform().lossy_scale().z : 0.0f;
  }
  // Every car starts parked, so every lamp starts dark (before the first frame draws).
  for (GameObject* lamp : aracisiklari)
    if (lamp) lamp->set_active(false);
  // The first number is the delay and the second the interval, both in seconds. Spawning is tried
  // five times a second, recycling every two seconds.
  invoke_repeating([this] { aracgeridekaldi(); }, 2.0f, 2.0f);
  invoke_repeating([this] { aracolustur(); }, 1.0f, 0.2f);
  invoke_repeating([this] { seritdegistirme(); }, 5.0f, 5.0f);
  invoke_repeating([this] { sinyaller(); }, 4.0f, 0.3f);
  invoke_repeating([this] { sinyallerkorna(); }, 4.0f, 0.3f);
}

// Covers only the lists that start() sizes. The car, lane and lamp lists come from the scene and
// may be shorter, so their users check bounds themselves.
bool trafikolusturma::pool_ready() const {
  constexpr size_t n = kPoolSize;
  return aracrigidbodyler.size() == n && aktifarabalar.size() == n && kazaliarabalar.size() == n;
}

// Car 3's left signal is entry 4 * 3 + 2 = 14. An index past the end is ignored, and so is a
// negative car, whose index becomes a huge value in the unsigned cast.
void trafikolusturma::set_lamp(int car, int lamp, bool on) {
  const size_t idx = static_cast<size_t>(car * kLampsPerCar + lamp);
  if (idx >= aracisiklari.size()) return;
  if (GameObject* l = aracisiklari[idx]) l->set_active(on);
}

void trafikolusturma::set_brake_lamps(int car, bool on) {
  set_lamp(car, kLampBrakeLeft, on);
  set_lamp(car, kLampBrakeRight, on);
}

bool trafikolusturma::blocked(const Vec3& from, const Vec3& to) const { return Physics::linecast(from, to); }

// Cases run in order of priority and the first match ends the call: crashed, blocked close ahead,
// something further ahead, clear road. Each one writes only the z velocity, so the sideways drift
// of a lane change survives.
void trafikolusturma::speed_control(int i) {
  Rigidbody* rb = aracrigidbodyler[static_cast<size_t>(i)];
  if (!rb) return;
  const float half = lengths_[static_cast<size_t>(i)] * 0.5f;
  // Probes start 1 unit beyond the nose, outside the car's own collider.
  const Vec3 p = rb->position() + Vec3(0.0f, 0.0f, half + 1.0f);
  aracbaslangickonum = p;
  const Vec3 v = rb->velocity();

  if (kazaliarabalar[static_cast<size_t>(i)] == 1) {
    // Closes 5% of the gap per frame: from 30 the next speed is 28.75.
    rb->set_velocity(Vec3(v.x, v.y, ease(v.z, kCrashedSpeed, kCrashedEase)));
    set_brake_lamps(i, true);
    return;
  }
  if (blocked(p, p + Vec3(0.0f, 0.0f, kBlockedAhead))) {
    // Assigned rather than eased, so a car slower than 10 is also brought up to 10.
    rb->set_velocity(Vec3(v.x, v.y, kQueueSpeed));
    set_brake_lamps(i, false);
    return;
  }
  const Vec3 left(-kSideLineOffset, 0.0f, 0.0f), right(kSideLineOffset, 0.0f, 0.0f);
  const Vec3 reach(0.0f, 0.0f, kWatchAhead);
  if (blocked(p + left, p + left + reach) || blocked(p + right, p + right + reach)) {
    // Easing only approaches 10 and would never quite reach it, so braking ends at 10.5 and the
    // lamps go out there. From 30 the first step gives 29.6.
    if (v.z > kBrakeLampAbove) {
      set_brake_lamps(i, true);
      rb->set_velocity(Vec3(v.x, v.y, ease(v.z, kQueueSpeed, kQueueEase)));
    } else {
      set_brake_lamps(i, false);
    }
    return;
  }
  // A clear road changes no speed: a car that has braked keeps its lower speed.
  set_brake_lamps(i, false);
}

void trafikolusturma::update() {
  if (!pool_ready()) return;  // not started
  for (int i = 0; i < kPoolSize; ++i)
    if (aktifarabalar[static_cast<size_t>(i)] == 1) speed_control(i);

  // At exactly 200 the limit keeps its last value. Without a player body it stays at the creation
  // value of 10.
  if (surucurigidbody) {
    const float vz = surucurigidbody->velocity().z;
    if (vz > kBusyRoadSpeed)
      maxarac = kLimitFast;
    else if (vz < kBusyRoadSpeed)
      maxarac = kLimitSlow;
  }

  // Runs after the speed control and reads the velocity afresh, so the z speed just set is kept.
  if (seritdegistiriliyormukorna) progress_change(horn_change());
  if (seritdegistiriliyormu) progress_change(random_change());
}

// Before start() the list is empty, so a hit reported then is dropped. The mark stays until
// aracgeridekaldi() recycles the car.
void trafikolusturma::carpisma(int hangitrafikaraci) {
  if (hangitrafikaraci < 0 || hangitrafikaraci >= static_cast<int>(kazaliarabalar.size())) return;
  kazaliarabalar[static_cast<size_t>(hangitrafikaraci)] = 1;
}

// Gives each index its own x, so parked cars stand apart: car 17 goes to x = 85. Clearing both
// velocities keeps the car there. The active flag and the count are left to the caller.
void trafikolusturma::park(int i) {
  Rigidbody* rb = aracrigidbodyler[static_cast<size_t>(i)];
  if (!rb) return;
  const Vec3 here = rb->position();
  rb->set_position(Vec3(kParkingStep * static_cast<float>(i), here.y, 0.0f));
  rb->set_velocity(Vec3(0.0f));
  rb->set_angular_velocity(Vec3(0.0f));
}

// Makes one attempt per call. If the random slot is already on the road it gives up and leaves the
// next try to the timer.
void trafikolusturma::aracolustur() {
  if (!pool_ready()) return;
  // A limit that falls from 18 to 13 removes no cars; it only holds back new ones until enough are
  // recycled.
  if (kacarabaaktif >= maxarac) return;
  Random& rnd = Random::global();
  const int a = rnd.range(0, kPoolSize);
  rasgelekacinci = a;
  if (aktifarabalar[static_cast<size_t>(a)] == 1) return;
  const int n = rnd.range(0, kLaneCount);
  rasgelexkonum = n;

  Rigidbody* rb = aracrigidbodyler[static_cast<size_t>(a)];
  GameObject* car = static_cast<size_t>(a) < trafikarabalar.size() ? trafikarabalar[static_cast<size_t>(a)] : nullptr;
  if (!car) return;  // a pool with holes: that slot never comes on the road
  const float lane_x = static_cast<size_t>(n) < trafikxkonumlar.size() ? trafikxkonumlar[static_cast<size_t>(n)] : 0.0f;
  const float player_z = surucu ? surucu->transform().position().z : 0.0f;
  const Vec3 spot(lane_x, car->transform().position().y, player_z + kSpawnAhead);
  if (rb)
    rb->set_position(spot);
  else
    car->transform().set_position(spot);
  // The upper bound is exclusive, so speeds run from 10 to 39.
  const int r = rnd.range(0, kSpawnSpeedSpread);
  if (rb) {
    rb->set_velocity(Vec3(0.0f, 0.0f, static_cast<float>(kSpawnSpeedMin + r)));
    rb->set_angular_velocity(Vec3(0.0f));
  }
  // The count and the flag must change together, here, in the undo below and in recycling;
  // otherwise the limit test would drift from the real number of active cars.
  ++kacarabaaktif;
  aktifarabalar[static_cast<size_t>(a)] = 1;

  // Spacing: a car dropped onto another one in the same lane goes straight back.
  if (!rb) return;
  const Vec3 pa = rb->position();
  const float ha = lengths_[static_cast<size_t>(a)] * 0.5f;
  for (int i = 0; i < kPoolSize; ++i) {
    if (i == a || aktifarabalar[static_cast<size_t>(i)] != 1) continue;
    Rigidbody* other = aracrigidbodyler[static_cast<size_t>(i)];
    if (!other) continue;
    const Vec3 pi = other->position();
    const float hi = lengths_[static_cast<size_t>(i)] * 0.5f;
    const float dx = pa.x - pi.x;
    const bool same_lane = dx > -1.0f && dx < 1.0f;
    // Each nose and tail is widened by 1 unit before the gap of 10 is tested, so bumpers must be
    // at least 12 apart. Two cars 4 long conflict when their centres are less than 16 apart.
    const bool rear_close = (pa.z - ha - 1.0f) - (pi.z + hi + 1.0f) < kSpacingGap;
    const bool front_close = (pa.z + ha + 1.0f) - (pi.z - hi - 1.0f) > -kSpacingGap;
    if (same_lane && rear_close && front_close) {
      park(a);
      --kacarabaaktif;
      aktifarabalar[static_cast<size_t>(a)] = 0;
      // Taken back once: further matches of the same pass must not count it out again.
      break;
    }
  }
}

// Keeps cars from 20 units behind the player to 230 ahead. Spawning at 200 leaves a margin of 30,
// so a new car is not taken back at once unless it pulls away.
void trafikolusturma::aracgeridekaldi() {
  if (!pool_ready()) return;
  const float pz = surucurigidbody ? surucurigidbody->position().z : (surucu ? surucu->transform().position().z : 0.0f);
  for (int i = 0; i < kPoolSize; ++i) {
    if (aktifarabalar[static_cast<size_t>(i)] != 1) continue;
    Rigidbody* rb = aracrigidbodyler[static_cast<size_t>(i)];
    if (!rb) continue;
    const float z = rb->position().z;
    if (z < pz - kRecycleBehind || z > pz + kRecycleAhead) {
      park(i);
      // The crash mark must go with the car, or it would roll at crash speed when next spawned.
      kazaliarabalar[static_cast<size_t>(i)] = 0;
      aktifarabalar[static_cast<size_t>(i)] = 0;
      --kacarabaaktif;
      // Inactive cars get no speed control, so a lamp left lit here would stay lit while parked.
      for (int l = 0; l < kLampsPerCar; ++l) set_lamp(i, l, false);
    }
  }
}

}  // namespace nl::game

// TrafficCar lives entirely in its header, so its field is registered here beside the pool that
// fills it.
NL_REFLECT_NAMED(nl::game::TrafficCar, TrafficCar) { field("pool_index", &nl::game::TrafficCar::pool_index); }

// The per-car lists are reachable from outside through these entries, which is why the timed
// methods test pool_ready() on every call. The lengths are not registered and keep their fixed
// size.
NL_REFLECT_NAMED(nl::game::trafikolusturma, trafikolusturma) {
  using T = nl::game::trafikolusturma;
  field("trafikarabalar", &T::trafikarabalar);
  field("surucu", &T::surucu);
  field("trafikxkonumlar", &T::trafikxkonumlar);
  field("aracisiklari", &T::aracisiklari);
  field("aracrigidbodyler", &T::aracrigidbodyler);
  field("surucurigidbody", &T::surucurigidbody);
  field("aktifarabalar", &T::aktifarabalar);
  field("kazaliarabalar", &T::kazaliarabalar);
  field("kacarabaaktif", &T::kacarabaaktif);
  field("maxarac", &T::maxarac);
  field("rasgelekacinci", &T::rasgelekacinci);
  field("rasgelexkonum", &T::rasgelexkonum);
  field("aracbaslangickonum", &T::aracbaslangickonum);
  field("seritdegistirmeislemi", &T::seritdegistirmeislemi);
  field("seritdegistiriliyormu", &T::seritdegistiriliyormu);
  field("seritdegistirmeilk", &T::seritdegistirmeilk);
  field("hangiaracserit", &T::hangiaracserit);
  field("seritsolsag", &T::seritsolsag);
  field("ilkxkonumseritdegistirme", &T::ilkxkonumseritdegistirme);
  field("sinyalvarmi", &T::sinyalvarmi);
  field("sinyalleracikmi", &T::sinyalleracikmi);
  field("seritdegistirmeislemikorna", &T::seritdegistirmeislemikorna);
  field("seritdegistiriliyormukorna", &T::seritdegistiriliyormukorna);
  field("seritdegistirmeilkkorna", &T::seritdegistirmeilkkorna);
  field("hangiaracseritkorna", &T::hangiaracseritkorna);
  field("seritsolsagkorna", &T::seritsolsagkorna);
  field("ilkxkonumseritdegistirmekorna", &T::ilkxkonumseritdegistirmekorna);
  field("sinyalvarmikorna", &T::sinyalvarmikorna);
  field("sinyalleracikmikorna", &T::sinyalleracikmikorna);
  op("carpisma", &T::carpisma);
  op("kornaserit", &T::kornaserit);
  op("aracolustur", &T::aracolustur);
  op("aracgeridekaldi", &T::aracgeridekaldi);
  op("seritdegistirme", &T::seritdegistirme);
  op("seritdegistirmekorna", &T::seritdegistirmekorna);
  op("sinyaller", &T::sinyaller);
  op("sinyallerkorna", &T::sinyallerkorna);
}
