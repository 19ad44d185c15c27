/*
 * Packs and unpacks the fixed-size message. Both directions pass through valid(), so a message
 * this side refuses to send is also one it refuses to receive.
 */
#include "platform/net/protocol.h"

#include <algorithm>
#include <cstring>

namespace nl::net {
namespace {

constexpr std::uint8_t kMagic[4] = {'N', 'L', 'R', 'V'};

bool valid(const Message& m) {
  switch (m.kind) {
    case Kind::seek:
    case Kind::hello:
    case Kind::welcome:
    case Kind::position:
    case Kind::bye:
      break;
    default:
      return false;
  }
  if (!is_stake(m.stake)) return false;
  if (m.car > kCarCount || m.colour > kColourCount) return false;
  if ((m.flags & ~kFlagFinished) != 0) return false;
  // Only a position's value has a range; in the other kinds every 32-bit value passes.
  if (m.kind == Kind::position && (m.value < kMinZ || m.value > kMaxZ)) return false;
  return true;
}

}  // namespace

bool is_stake(int thousands) { return std::find(kStakes.begin(), kStakes.end(), thousands) != kStakes.end(); }

bool encode(const Message& m, Wire& out) {
  if (!valid(m)) return false;
  // Clears bytes 10 and 11 too, which no field fills and decode() requires to be zero.
  out.fill(0);
  std::memcpy(out.data(), kMagic, 4);
  out[4] = kProtocolVersion;
  out[5] = static_cast<std::uint8_t>(m.kind);
  out[6] = m.stake;
  out[7] = m.car;
  out[8] = m.colour;
  out[9] = m.flags;
  // Shifting the unsigned copy keeps the byte order independent of the machine: -2 becomes
  // 0xFFFFFFFE and goes out as FE FF FF FF.
  const auto v = static_cast<std::uint32_t>(m.value);
  for (int i = 0; i < 4; ++i) out[12 + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return true;
}

std::optional<Message> decode(const std::uint8_t* data, std::size_t size) {
  if (!data || size != kMessageSize) return std::nullopt;
  if (std::memcmp(data, kMagic, 4) != 0 || data[4] != kProtocolVersion) return std::nullopt;
  if (data[10] != 0 || data[11] != 0) return std::nullopt;
  Message m;
  // Any byte may be cast, since Kind has a fixed underlying type; valid() then refuses the unknown
  // ones.
  m.kind = static_cast<Kind>(data[5]);
  m.stake = data[6];
  m.car = data[7];
  m.colour = data[8];
  m.flags = data[9];
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[12 + i]) << (8 * i);
  m.value = static_cast<std::int32_t>(v);
  if (!valid(m)) return std::nullopt;
  return m;
}

}  // namespace nl::net
