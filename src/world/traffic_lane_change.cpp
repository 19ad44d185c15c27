// Traffic lane changes: the random one every 5 s, the one the player's horn asks for, their
// per-frame drift and the turn-signal blinking. Both machines share the probes below and differ
// only in probe lengths and in how a failed choice ends.
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "world/trafikolusturma.h"

namespace nl::game {

namespace {
float ease(float a, float b, float t) { return nl::lerp(a, b, nl::clamp01(t)); }

// Probe lengths (units).
constexpr float kRandomFront = 30.0f;
constexpr float kRandomSide = 40.0f;
constexpr float kHornFirstFront = 20.0f;  // the horn's left-first choice looks only this far
constexpr float kHornFront = 30.0f;
constexpr float kHornSide = 30.0f;

enum class Dir { none, left, right };
}  // namespace

// Bundles pointers to the random machine's members so that progress_change() and blink() can serve
// both machines. The order must match the fields of ChangeState: several are bool pointers, and
// swapping two would still compile.
trafikolusturma::ChangeState trafikolusturma::random_change() {
  return {&seritdegistirmeislemi, &seritdegistiriliyormu,    &seritdegistirmeilk, &hangiaracserit,
          &seritsolsag,           &ilkxkonumseritdegistirme, &sinyalvarmi,        &sinyalleracikmi};
}

trafikolusturma::ChangeState trafikolusturma::horn_change() {
  return {&seritdegistirmeislemikorna, &seritdegistiriliyormukorna,    &seritdegistirmeilkkorna, &hangiaracseritkorna,
          &seritsolsagkorna,           &ilkxkonumseritdegistirmekorna, &sinyalvarmikorna,        &sinyalleracikmikorna};
}

// The line starts 1 unit beyond the nose to stay out of the car's own collider, while d counts
// from the nose itself. A car 4 long at z 100 probed with d = 30 checks z 103 to 132.
bool trafikolusturma::front_blocked(int i, float d) const {
  const Rigidbody* rb = aracrigidbodyler[static_cast<size_t>(i)];
  const Vec3 p = rb->position();
  const float half = lengths_[static_cast<size_t>(i)] * 0.5f;
  return blocked(Vec3(p.x, p.y, p.z + half + 1.0f), Vec3(p.x, p.y, p.z + half + d));
}

// Runs a line lengthwise through the neighbouring lane, from d behind the tail to d ahead of the
// nose. With a length of 4 and d = 40 it spans 84 units. A side of -1 means left, +1 right.
bool trafikolusturma::side_blocked(int i, float side, float d) const {
  const Rigidbody* rb = aracrigidbodyler[static_cast<size_t>(i)];
  const Vec3 p = rb->position();
  const float half = lengths_[static_cast<size_t>(i)] * 0.5f;
  const float x = p.x + side * kNeighbourLane;
  return blocked(Vec3(x, p.y, p.z - half - d), Vec3(x, p.y, p.z + half + d));
}

// Starts at most one change per call: the first car in pool order that passes every test wins.
// seritdegistirmeislemi is true while the machine is idle, and progress_change() sets it again
// when the drift ends.
void trafikolusturma::seritdegistirme() {
  if (!seritdegistirmeislemi) return;
  if (!pool_ready() || !surucurigidbody) return;
  // Makes progress_change() record the starting x on its first frame.
  seritdegistirmeilk = true;
  const float pz = surucurigidbody->position().z;
  Random& rnd = Random::global();
  for (int i = 0; i < kPoolSize; ++i) {
    if (aktifarabalar[static_cast<size_t>(i)] != 1) continue;
    Rigidbody* rb = aracrigidbodyler[static_cast<size_t>(i)];
    if (!rb) continue;
    const Vec3 p = rb->position();
    if (!(p.z > pz + kRandomNear && p.z < pz + kRandomFar)) continue;
    // The upper bound is exclusive, so r is 0 to 9 and six values out of ten try the left first.
    const int r = rnd.range(0, 10);
    const bool left_first = r <= 5;
    const float first = left_first ? -1.0f : 1.0f;
    Dir dir = Dir::none;
    const bool front = front_blocked(i, kRandomFront);
    if (!front && !side_blocked(i, first, kRandomSide)) {
      // The preferred side is free: take it if the lane limits allow, never fall back.
      if (left_first && p.x > kLeftLimitX) dir = Dir::left;
      if (!left_first && p.x < kRightLimitX) dir = Dir::right;
    } else if (front) {
      // Something ahead rules out both sides, so the search moves to the next car.
      continue;
    } else if (side_blocked(i, -first, kRandomSide)) {
      continue;
    } else {
      // The preferred side is occupied and the other one is free, so the car goes there if the
      // lane limit allows.
      if (left_first && p.x < kRightLimitX) dir = Dir::right;
      if (!left_first && p.x > kLeftLimitX) dir = Dir::left;
    }
    if (dir == Dir::none) continue;
    hangiaracserit = i;
    seritsolsag = dir == Dir::right;
    seritdegistiriliyormu = true;
    seritdegistirmeislemi = false;
    return;
  }
}

// Ignored while a horn change is running, and for the car the random machine chose last, so the
// horn does not start a second change on that car.
void trafikolusturma::kornaserit(int kornaarac) {
  if (seritdegistirmeislemikorna && kornaarac != hangiaracserit) {
    hangiaracseritkorna = kornaarac;
    seritdegistirmekorna(kornaarac);
  }
}

void trafikolusturma::seritdegistirmekorna(int kornaarachangi) {
  if (!seritdegistirmeislemikorna) return;
  // A horn aimed at something that is not a pooled car on the road changes nothing.
  if (kornaarachangi < 0 || kornaarachangi >= kPoolSize) return;
  if (!pool_ready()) return;
  if (!aracrigidbodyler[static_cast<size_t>(kornaarachangi)]) return;
  const int k = kornaarachangi;
  seritdegistirmeilkkorna = true;
  const int r = Random::global().range(0, 10);
  const float x = aracrigidbodyler[static_cast<size_t>(k)]->position().x;
  Dir dir = Dir::none;
  if (r <= 5) {
    // The left-first choice accepts an obstacle that its fallback to the right does not: with
    // something 25 units ahead of the nose the 20 unit probe is clear, but the 30 unit probe below
    // is blocked.
    if (!front_blocked(k, kHornFirstFront) && !side_blocked(k, -1.0f, kHornSide)) {
      if (x > kLeftLimitX) dir = Dir::left;
    } else if (front_blocked(k, kHornFront) || side_blocked(k, 1.0f, kHornSide)) {
      return;
    } else if (x < kRightLimitX) {
      dir = Dir::right;
    }
  } else {
    if (!front_blocked(k, kHornFront) && !side_blocked(k, 1.0f, kHornSide)) {
      if (x < kRightLimitX) dir = Dir::right;
    } else if (front_blocked(k, kHornFront) || side_blocked(k, -1.0f, kHornSide)) {
      return;
    } else if (x > kLeftLimitX) {
      dir = Dir::left;
    }
  }
  if (dir == Dir::none) return;
  hangiaracseritkorna = k;
  seritsolsagkorna = dir == Dir::right;
  seritdegistiriliyormukorna = true;
  seritdegistirmeislemikorna = false;
}

// Advances a running change by one frame: records the starting x once, eases the sideways velocity
// towards the drift speed, and resets the machine when the car has moved far enough.
void trafikolusturma::progress_change(const ChangeState& s) {
  const int c = *s.arac;
  if (c < 0 || c >= kPoolSize) return;
  Rigidbody* rb = aracrigidbodyler[static_cast<size_t>(c)];
  if (!rb) return;
  if (*s.ilk) {
    *s.ilkx = rb->position().x;
    *s.ilk = false;
  }
  const Vec3 v = rb->velocity();
  const double x = rb->position().x;
  bool done;
  if (*s.solsag) {
    *s.sinyal = kSignalRight;
    // Closes a tenth of the gap to the drift speed per frame, so from rest the sideways velocity
    // goes 0.1, 0.19, 0.271. The other components stay with speed_control().
    rb->set_velocity(Vec3(ease(v.x, kDriftSpeed, kDriftEase), v.y, v.z));
    done = x > static_cast<double>(*s.ilkx) + static_cast<double>(kChangeDistance);
  } else {
    *s.sinyal = kSignalLeft;
    rb->set_velocity(Vec3(ease(v.x, -kDriftSpeed, kDriftEase), v.y, v.z));
    done = x < static_cast<double>(*s.ilkx) - static_cast<double>(kChangeDistance);
  }
  if (!done) return;
  // Stops the sideways drift, which would otherwise carry the car on past its new lane.
  const Vec3 now = rb->velocity();
  rb->set_velocity(Vec3(0.0f, now.y, now.z));
  *s.sinyal = kSignalNone;
  *s.yapiliyor = false;
  *s.acikmi = false;
  // The change can end in the lit half of a blink, so both signals are switched off here.
  set_lamp(c, kLampSignalLeft, false);
  set_lamp(c, kLampSignalRight, false);
  *s.islemi = true;
}

// Each timer tick flips the lamp on the side of the change. The lit flag is false when a change
// begins, so the first tick lights the lamp.
void trafikolusturma::blink(const ChangeState& s) {
  if (*s.sinyal != kSignalLeft && *s.sinyal != kSignalRight) return;
  const int lamp = *s.sinyal == kSignalLeft ? kLampSignalLeft : kLampSignalRight;
  set_lamp(*s.arac, lamp, !*s.acikmi);
  *s.acikmi = !*s.acikmi;
}

void trafikolusturma::sinyaller() { blink(random_change()); }
void trafikolusturma::sinyallerkorna() { blink(horn_change()); }

}  // namespace nl::game
