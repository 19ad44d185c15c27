// The player cars' own geometry: where each car's wheels, collider, body model and rear
// attachments sit in its base object's frame. The art builds the bodies around these
// numbers and the driving scene's assembly places the parts by them, so both read one table.
//
// Layout of geometry(): wheels 0..3 as x, y, z (slots 0-11), collider centre (12-14) and
// size (15-17), body model position (18-20). attachments(): the rear attachment points
// d0..d5, exhaust pair (d0, d1, d2) and lamp/flame pair (d3, d4, d5); the left one of each
// pair is mirrored in x for the right.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nl::game::cars {

inline constexpr float kWheelY = 0.351f;  // m, every car's wheel height in its base frame

using Geometry = std::array<float, 21>;
using Attachments = std::array<float, 6>;

// Named slots of Geometry.
inline constexpr std::size_t kWheelSlot = 0;            // wheel w is at kWheelSlot + 3 w (x, y, z)
// The wheels w, in that order.
inline constexpr std::size_t kWheelFrontRight = 0, kWheelRearRight = 1, kWheelRearLeft = 2, kWheelFrontLeft = 3;
inline constexpr std::size_t kColliderCentreSlot = 12;  // x, y, z
inline constexpr std::size_t kColliderSizeSlot = 15;    // x, y, z
inline constexpr std::size_t kModelPositionSlot = 18;   // x, y, z
// Named slots of Attachments.
inline constexpr std::size_t kExhaustSlot = 0;  // x, y, z of the left exhaust / nitro flame
inline constexpr std::size_t kLampSlot = 3;     // x, y, z of the left brake lamp

// Table look-ups for a car number 1..18 (all zero for any other number).
Geometry geometry(std::int32_t car);
Attachments attachments(std::int32_t car);
// Cars 14 to 16 have one central exhaust: the outer pair of attachments stays hidden.
bool single_exhaust(std::int32_t car);

}  // namespace nl::game::cars
