// The rival race's wire format: one fixed-size message of 16 bytes, the same for the
// discovery datagrams and for the messages over the ENet connection.
//
//   offset  size  field
//   0       4     magic "NLRV"
//   4       1     protocol version (kProtocolVersion)
//   5       1     kind (Kind)
//   6       1     stake, in thousands of money: one of kStakes
//   7       1     car number, 0 (not chosen yet) or 1..18
//   8       1     colour number, 0 (not chosen yet) or 1..9
//   9       1     flags (kFlagFinished); every other bit zero
//   10      2     zero
//   12      4     value, little-endian signed: the session nonce (seek, hello, welcome) or
//                 the car's z in metres (position)
//
// decode() is the only way a received byte enters the game: it checks the size, the magic,
// the version, the kind and every field's range, and refuses anything else. A peer is never
// trusted beyond these fields; what a game does with them (the stake must match its own) is
// the session's business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace nl::net {

inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::size_t kMessageSize = 16;
inline constexpr std::array<int, 6> kStakes = {1, 2, 5, 10, 25, 50};  // thousands of money
inline constexpr int kCarCount = 18;
inline constexpr int kColourCount = 9;
// A rival race is 5 km; a car keeps rolling past the line, and may back off the start a
// little. Anything outside this is not a position a real game sends.
inline constexpr std::int32_t kMinZ = -500;
inline constexpr std::int32_t kMaxZ = 100000;
inline constexpr std::uint8_t kFlagFinished = 1;

enum class Kind : std::uint8_t {
  seek = 1,      // discovery: "I wait for a rival at this stake" (datagram)
  hello = 2,     // handshake, from the game that connects
  welcome = 3,   // handshake answer: both sides now count the rival as arrived
  position = 4,  // a racing car's z
  bye = 5,       // leaving the lobby or the race
};

struct Message {
  Kind kind = Kind::seek;
  std::uint8_t stake = 1;
  std::uint8_t car = 0;
  std::uint8_t colour = 0;
  std::uint8_t flags = 0;
  std::int32_t value = 0;
  bool operator==(const Message&) const = default;
};

using Wire = std::array<std::uint8_t, kMessageSize>;

bool is_stake(int thousands);
// Writes a message; encode() of a message decode() refuses is not sent (returns false).
bool encode(const Message& m, Wire& out);
// The one way in: nullopt for anything that is not exactly a valid message.
std::optional<Message> decode(const std::uint8_t* data, std::size_t size);

}  // namespace nl::net
