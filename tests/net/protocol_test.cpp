#include <gtest/gtest.h>

#include "platform/net/net_system.h"
#include "platform/net/protocol.h"
#include "platform/net/rival_link.h"

namespace nl::net {
namespace {

Wire wire_of(const Message& m) {
  Wire w{};
  EXPECT_TRUE(encode(m, w));
  return w;
}

TEST(Protocol, EveryKindRoundTrips) {
  const Message cases[] = {
      {Kind::seek, 1, 0, 0, 0, 123456789},
      {Kind::hello, 50, 0, 0, 0, -5},
      {Kind::welcome, 25, 0, 0, 0, 7},
      {Kind::position, 5, 18, 9, kFlagFinished, 5012},
      {Kind::position, 10, 1, 1, 0, kMinZ},
      {Kind::position, 2, 0, 0, 0, kMaxZ},
      {Kind::bye, 1, 0, 0, 0, 0},
  };
  for (const Message& m : cases) {
    const Wire w = wire_of(m);
    const auto back = decode(w.data(), w.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, m);
  }
}

// Each case spoils one byte of a good position message; every one must be refused.
TEST(Protocol, RefusesAnythingOffTheFormat) {
  const Message good{Kind::position, 5, 3, 4, 0, 2500};
  struct Spoil {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  };
  const Spoil spoils[] = {
      {"magic", 0, 'X'},       {"version", 4, kProtocolVersion + 1}, {"kind 0", 5, 0},
      {"kind 6", 5, 6},        {"stake 3", 6, 3},                    {"stake 0", 6, 0},
      {"car 19", 7, 19},       {"colour 10", 8, 10},                 {"flag bit", 9, 2},
      {"padding", 10, 1},      {"padding", 11, 0x80},                {"z too far", 15, 0x7f},
  };
  for (const Spoil& s : spoils) {
    Wire w = wire_of(good);
    w[s.offset] = s.value;
    EXPECT_FALSE(decode(w.data(), w.size()).has_value()) << s.what;
  }
  const Wire w = wire_of(good);
  EXPECT_FALSE(decode(w.data(), w.size() - 1));
  std::uint8_t longer[kMessageSize + 1] = {};
  std::copy(w.begin(), w.end(), longer);
  EXPECT_FALSE(decode(longer, sizeof longer));
  EXPECT_FALSE(decode(nullptr, kMessageSize));
  // A position below the start line is refused too (z is little-endian: -501).
  Message behind = good;
  behind.value = kMinZ - 1;
  Wire out{};
  EXPECT_FALSE(encode(behind, out));
}

TEST(Endpoint, ParsesHostAndPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"127.0.0.1", true, "127.0.0.1", kDefaultPort},
      {"127.0.0.1:30001", true, "127.0.0.1", 30001},
      {"localhost:9", true, "localhost", 9},
      {"rival.lan", true, "rival.lan", kDefaultPort},
      {"", false, "", 0},
      {":300", false, "", 0},
      {"host:", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:12x", false, "", 0},
      {"::1", false, "", 0},
      {"a b", false, "", 0},
      {"-rf", false, "", 0},
  };
  for (const Case& c : cases) {
    const auto e = parse_endpoint(c.text);
    EXPECT_EQ(e.has_value(), c.ok) << c.text;
    if (e && c.ok) {
      EXPECT_EQ(e->host, c.host) << c.text;
      EXPECT_EQ(e->port, c.port) << c.text;
    }
  }
}

// Headless runs (tests, scenarios) reach the network only on this machine.
TEST(Settings, HeadlessRunsStayOnThisMachine) {
  struct Case {
    bool headless;
    const char* host;
    bool enabled, loopback_only;
  };
  const Case cases[] = {
      {true, "", false, false},          {true, "192.168.1.4", false, false},
      {true, "rival.lan:9000", false, false}, {true, "127.0.0.1:40000", true, true},
      {true, "localhost", true, true},   {false, "", true, false},
      {false, "192.168.1.4", true, false}, {false, "127.0.0.9", true, true},
  };
  for (const Case& c : cases) {
    const Settings s = settings_for(c.headless, c.host);
    EXPECT_EQ(s.enabled, c.enabled) << c.host;
    EXPECT_EQ(s.loopback_only, c.loopback_only) << c.host;
  }
  EXPECT_TRUE(is_loopback("127.255.0.1"));
  EXPECT_FALSE(is_loopback("128.0.0.1"));
  EXPECT_FALSE(is_loopback("localhost.evil"));
}

}  // namespace
}  // namespace nl::net
