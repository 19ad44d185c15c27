// The local wall clock as the game reads it (the wheel of fortune's six-hour countdown keeps
// its start as clock texts in the profile).
//
// Normally the machine's local time. A recorded run and its replay pin it instead: the clock
// then reads a fixed starting moment plus the engine's unscaled game time, so both runs see
// the same texts at the same frames, however fast the machine plays them and in whatever
// time zone. Main thread only.
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

namespace nl::wall_clock {

// The local time now (or the pinned time).
std::tm local_now();

// Pins the clock: from now on it reads local_start (seconds since 1970 as the local time of
// day counts them, i.e. UTC seconds plus the zone's offset) plus the unscaled game time the
// current engine has run since this call.
void pin(std::int64_t local_start);
void unpin();
bool pinned();

// The machine's local time now as local_start would take it.
std::int64_t local_seconds_now();

// A moment written "YYYY-MM-DD" and "HH:MM:SS" (24-hour, a real calendar date) as
// local_start takes it; false, and out unchanged, for anything else.
bool parse_local_moment(std::string_view date, std::string_view time, std::int64_t& out);

}  // namespace nl::wall_clock
