/*
 * Runs tables of cases through the functions at the edge of the network code: messages are encoded
 * to a fixed-size buffer and decoded back, and address text is parsed to a host and port, reduced
 * to a form the IPv4 link can use, and turned into the settings of a run. Accepted and refused
 * inputs stand close together so that limits are pinned from both sides. The tests keep their data
 * in locals and share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/net_system.h"
#include "platform/net/protocol.h"
#include "platform/net/rival_link.h"

namespace nl::net {
namespace {

// Expects the message to be valid. EXPECT is used because ASSERT returns without a value and would
// not compile in a function that returns one.
Wire wire_of(const Message& m) {
  Wire w{};
  EXPECT_TRUE(encode(m, w));
  return w;
}

// The cases use the stakes 1, 2, 5, 10, 25 and 50, the highest car and colour accepted (18 and 9)
// and both ends of the z range. The negative value in a hello shows that the sign survives.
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
  // Valid in every field, so the spoiled byte is the one possible reason for a refusal. The buffer
  // is encoded anew for each case, which keeps earlier damage out of later ones.
  const Message good{Kind::position, 5, 3, 4, 0, 2500};
  struct Spoil {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  };
  // Offsets follow the wire layout: version 4, kind 5, stake 6, car 7, colour 8, flags 9, padding
  // 10 and 11, with the value ending at 15. Byte 15 is the top byte of z, so 0x7f there turns 2500
  // into 2130708932.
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
  // The size must match exactly. The longer buffer starts with a whole valid message, so its one
  // extra byte is what gets it refused.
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
    std::string text;
    bool ok;
    std::string host;
    int port;
    bool ipv6;
  };
  const std::string long_label(63, 'a'), too_long_label(64, 'a');
  std::string longest;  // 253 bytes of labels
  while (longest.size() + 64 <= 253) longest += long_label + ".";
  // Three labels of 63 with their dots make 192 characters; a fourth would reach 256, so the loop
  // stops and 61 more fill it up to 253. Adding "c" in the table leaves a last label of 62, still
  // legal, so the total length alone refuses it.
  longest += std::string(253 - longest.size(), 'b');
  // Refused rows carry filler for host, port and ipv6, which is not compared. The row with an
  // embedded NUL gives its length, since a plain literal would end at the NUL and be tested as
  // "ho".
  const Case cases[] = {
      // Names and IPv4, with and without a port.
      {"127.0.0.1", true, "127.0.0.1", kDefaultPort, false},
      {"127.0.0.1:30001", true, "127.0.0.1", 30001, false},
      {"localhost:9", true, "localhost", 9, false},
      {"rival.lan", true, "rival.lan", kDefaultPort, false},
      {"my-box.home.arpa:65535", true, "my-box.home.arpa", 65535, false},
      {"host:1", true, "host", 1, false},
      {longest, true, longest, kDefaultPort, false},
      {long_label + ".lan", true, long_label + ".lan", kDefaultPort, false},
      // IPv6 in brackets, with or without a port, and bare (no port: the colons are its own).
      {"[::1]:41000", true, "::1", 41000, true},
      {"[::1]", true, "::1", kDefaultPort, true},
      {"[2001:db8::7]:27415", true, "2001:db8::7", 27415, true},
      {"::1", true, "::1", kDefaultPort, true},
      {"fe80::1", true, "fe80::1", kDefaultPort, true},
      {"::ffff:127.0.0.1", true, "::ffff:127.0.0.1", kDefaultPort, true},
      {"2001:db8:0:0:0:0:0:1", true, "2001:db8:0:0:0:0:0:1", kDefaultPort, true},
      // Refused whole.
      {"", false, "", 0, false},
      {":300", false, "", 0, false},
      {"host:", false, "", 0, false},
      {"host:0", false, "", 0, false},
      {"host:65536", false, "", 0, false},
      {"host:99999999999", false, "", 0, false},
      {"host:12x", false, "", 0, false},
      {"host:+80", false, "", 0, false},
      {"host:-1", false, "", 0, false},
      {"a b", false, "", 0, false},
      {" host", false, "", 0, false},
      {"host ", false, "", 0, false},
      {"host:80 ", false, "", 0, false},
      {"ho\tst", false, "", 0, false},
      {"host\n", false, "", 0, false},
      {std::string("ho\0st", 5), false, "", 0, false},
      {"h\xC3\xB6st", false, "", 0, false},
      {"-rf", false, "", 0, false},
      {"host-.lan", false, "", 0, false},
      {"a..b", false, "", 0, false},
      {".lan", false, "", 0, false},
      {"lan.", false, "", 0, false},
      {"host_1", false, "", 0, false},
      {"user@host", false, "", 0, false},
      {"http://host", false, "", 0, false},
      {too_long_label + ".lan", false, "", 0, false},
      {longest + "c", false, "", 0, false},
      {"127.1", false, "", 0, false},
      {"999.1.1.1", false, "", 0, false},
      {"1.2.3.4.5", false, "", 0, false},
      {"1:2", false, "", 0, false},
      {"[::1", false, "", 0, false},
      {"[::1]:", false, "", 0, false},
      {"[::1]:0", false, "", 0, false},
      {"[::1]80", false, "", 0, false},
      {"[::1]:70000", false, "", 0, false},
      {"[]", false, "", 0, false},
      {"[127.0.0.1]:80", false, "", 0, false},
      {"[rival.lan]:80", false, "", 0, false},
      {"fe80::1%eth0", false, "", 0, false},
      {"[fe80::1%25eth0]:80", false, "", 0, false},
      {"::1::2", false, "", 0, false},
      {"1:2:3:4:5:6:7:8:9", false, "", 0, false},
      {"::1:80:", false, "", 0, false},
      {"[::1]:80:80", false, "", 0, false},
  };
  for (const Case& c : cases) {
    const auto e = parse_endpoint(c.text);
    EXPECT_EQ(e.has_value(), c.ok) << c.text;
    if (e && c.ok) {
      EXPECT_EQ(e->host, c.host) << c.text;
      EXPECT_EQ(e->port, c.port) << c.text;
      EXPECT_EQ(e->ipv6, c.ipv6) << c.text;
    }
  }
  // Without a port the caller's default stands.
  EXPECT_EQ(parse_endpoint("rival.lan", 41290)->port, 41290);
  EXPECT_EQ(parse_endpoint("[::1]", 41290)->port, 41290);
  EXPECT_EQ(parse_endpoint("rival.lan:80", 41290)->port, 80);
}

// ENet speaks IPv4: this machine's IPv6 address is its 127.0.0.1, a mapped address is its
// IPv4 one, and any other IPv6 address has no form the link can reach.
TEST(Endpoint, TheLinkReachesIPv4FormsOnly) {
  struct Case {
    const char* text;
    const char* v4;  // nullptr: none
    bool loopback;
  };
  const Case cases[] = {
      {"rival.lan", "rival.lan", false},   {"192.168.1.4:9", "192.168.1.4", false},
      {"localhost", "localhost", true},    {"127.0.0.9", "127.0.0.9", true},
      {"::1", "127.0.0.1", true},          {"[::1]:41000", "127.0.0.1", true},
      {"::ffff:127.0.0.1", "127.0.0.1", true}, {"[::ffff:192.168.1.4]:80", "192.168.1.4", false},
      {"2001:db8::7", nullptr, false},     {"fe80::1", nullptr, false},
  };
  for (const Case& c : cases) {
    const auto e = parse_endpoint(c.text);
    ASSERT_TRUE(e) << c.text;
    const auto v4 = ipv4_host(*e);
    EXPECT_EQ(v4.has_value(), c.v4 != nullptr) << c.text;
    if (v4 && c.v4) {
      EXPECT_EQ(*v4, c.v4) << c.text;
    }
    // Asked of the parsed host, not of its IPv4 form, so is_loopback has to recognise ::1 and the
    // mapped spelling itself.
    EXPECT_EQ(is_loopback(e->host), c.loopback) << c.text;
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
      {true, "[::1]:40000", true, true},  {true, "::1", true, true},
      {true, "2001:db8::7", false, false}, {false, "2001:db8::7", true, false},
      {false, "[::1]:40000", true, true},
  };
  for (const Case& c : cases) {
    const Settings s = settings_for(c.headless, c.host);
    EXPECT_EQ(s.enabled, c.enabled) << c.host;
    EXPECT_EQ(s.loopback_only, c.loopback_only) << c.host;
  }
  // This machine's IPv6 address reaches the games on 127.0.0.1; an IPv6 host the link cannot
  // reach leaves a window's search on the local network.
  EXPECT_EQ(settings_for(true, "[::1]:40000").target, "127.0.0.1");
  EXPECT_EQ(settings_for(true, "[::1]:40000").port, 40000);
  EXPECT_EQ(settings_for(false, "[2001:db8::7]:40000").target, "");
  // Addresses throughout the 127 block count as this machine, and localhost has to match as a full
  // name, not as a prefix.
  EXPECT_TRUE(is_loopback("127.255.0.1"));
  EXPECT_FALSE(is_loopback("128.0.0.1"));
  EXPECT_FALSE(is_loopback("localhost.evil"));
}

}  // namespace
}  // namespace nl::net
