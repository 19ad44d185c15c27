// The pieces of the run controller's late step that scoring.cpp owns, called by run_end.cpp
// in the order the late step runs them (distance, clock, high speed, score; later the
// progress marker). Internal to src/driving.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nl {
class Animator;
class GameObject;
class Text;
}  // namespace nl

namespace nl::game {

class velocitytest;

namespace run_steps {

// The car's distance down the road, metres (z of its body, or of its object without one).
float car_z(const velocitytest& v);

void distance_text(velocitytest& v, float z);
void clock(velocitytest& v);
void high_speed(velocitytest& v);
void running_score(velocitytest& v, float z);
void progress_marker(velocitytest& v, float z);

// The score shown on the HUD: banked combos, a point per 10 m and ten per high-speed second.
std::int32_t running_score_value(std::int32_t banked, float z, float high_speed_seconds);

// A run's earnings: 15 per near miss, one per 5 m, 15 per second at high speed, each part
// cut to a whole number by itself.
std::int64_t run_earnings(std::int32_t near_misses, float z, float high_speed_seconds);
// The results' kilometres: the general number format (up to 7 significant digits) cut to its
// first four characters ("1.5", "12.3456" -> "12.3").
void format_km(float km, char (&out)[8]);

// Small null-tolerant helpers over the scene's wired objects.
void set_int(Text* t, std::int64_t value);
void play(Animator* a, const char* state);
Animator* player(velocitytest& v, std::size_t i);  // animation player i of the scene, or nullptr
void show(GameObject* o, bool on);

}  // namespace run_steps
}  // namespace nl::game
