// The digit texts and clock texts of the profile, read and written in one place.
//
// Writers always produce clean texts of the exact length (18, 8, 108, 3 digits; "HH:mm:ss",
// "MM/dd/yyyy"), so a value read from the store and written back is repaired, never copied.
//
// Reading rule for a stored text, the same for every encoding: each character is read on
// its own, by position.
//   - A position past the end of the stored text reads as the encoding's padding
//     ("0" for ownership, colours and steps; the default's digit at that position for
//     upgrade values).
//   - A character that is not a decimal digit reads exactly like a missing one (padding).
//   - A digit above the entry's largest allowed value reads as that largest value
//     (ownership and colours: 1; steps: 6).
//   - Characters past the encoding's length are ignored.
// Upgrade values are two-digit numbers; after the rule above, a number outside the car's
// range (its default up to its maximum) is clamped into it. Car 1 is always owned: nothing
// in the game takes a car away, and a profile without car 1 could not start a run.
// Nothing here throws or asserts on stored data.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>

namespace nl::game::profile {

inline constexpr int car_count = 18;
inline constexpr int colour_slots = 8;           // colours 2..9; white (1) is always owned
inline constexpr int upgrade_stats = 3;          // power, handling, brake
inline constexpr int upgrade_text_length = 108;  // 6 digits per car
inline constexpr int upgrade_step_max = 6;       // steps per stat
inline constexpr int upgrade_step_size = 3;      // value gained per step

enum Stat { power = 0, handling = 1, brake = 2 };

// --- Ownership "hangiarabalaracik": entry n-1 is 1 when car n is owned.
using Ownership = std::array<int, car_count>;
Ownership read_ownership(std::string_view stored);
std::string write_ownership(const Ownership& owned);  // 18 of "0"/"1"
// The stored key absent: car 1 only.
Ownership default_ownership();

// --- Colours "aracrenkleri"+n: slot k (0..7) is colour number k+2.
using Colours = std::array<int, colour_slots>;
Colours read_colours(std::string_view stored);
std::string write_colours(const Colours& owned);  // 8 of "0"/"1"
// Slot of a colour number 2..9, or -1 (white or out of range).
int colour_slot(int colour_number);

// --- Upgrade values "kayitlidegerler": per car PPHHBB.
std::string_view default_upgrade_values();  // the 108-digit default
// Always 108 digits, repaired by the reading rule and clamped per car and stat.
std::string read_upgrade_values(std::string_view stored);
struct UpgradeValues {
  int power = 0, handling = 0, brake = 0;
  int operator[](int stat) const { return stat == 0 ? power : stat == 1 ? handling : brake; }
};
// The values of one car (index 0..17) from a text made by read_upgrade_values (any text is
// accepted; it is read through the rule first). An index out of range reads car 0.
UpgradeValues upgrade_values_of(std::string_view text, int car_index);
// A copy of a clean 108-digit text with one car's stat replaced (value clamped to range).
std::string with_upgrade_value(std::string_view text, int car_index, int stat, int value);
int upgrade_default(int car_index, int stat);
int upgrade_maximum(int car_index, int stat);  // default + 18

// --- Upgrade steps "kacincikademe"+index: three digits 0..6.
using Steps = std::array<int, upgrade_stats>;
Steps read_upgrade_steps(std::string_view stored);
std::string write_upgrade_steps(const Steps& steps);  // 3 digits, each clamped to 0..6
// The steps a stat has at a value: 6 - (maximum - value) / 3, in 0..6.
int steps_for_value(int car_index, int stat, int value);

// --- Clock texts, from the local clock.
std::tm local_now();
std::string clock_time_text(const std::tm& t);  // "HH:mm:ss", 24-hour
std::string clock_date_text(const std::tm& t);  // "MM/dd/yyyy"
// Two-digit fields by character position; a missing or non-digit character reads 0.
int two_digits_at(std::string_view text, size_t pos);
inline int clock_hours(std::string_view time_text) { return two_digits_at(time_text, 0); }
inline int clock_minutes(std::string_view time_text) { return two_digits_at(time_text, 3); }
inline int clock_seconds(std::string_view time_text) { return two_digits_at(time_text, 6); }
inline int clock_month(std::string_view date_text) { return two_digits_at(date_text, 0); }

}  // namespace nl::game::profile
