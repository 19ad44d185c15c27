// The rival race's link to one other game on the local network, on ENet.
//
//   net::link().search(5);                    // the lobby: wait for a rival at stake 5
//   net::Event e;
//   while (net::link().poll(e)) { ... }       // every frame: arrived, left
//   net::RivalPosition p;
//   if (net::link().latest_position(p)) ...   // the newest position the rival sent
//   net::link().send_position(z, car, colour, finished);  // racing, every 0.5 s
//   net::link().close();                      // cancel, or the race is over
//
// A waiting game sends a small discovery message ("seek", protocol.h) every 0.5 s to the
// LAN broadcast address, or to the host the command line or the settings name, on each
// port of [port, port + kPortSpan) (a host given as HOST:PORT: from its PORT on). Each game
// binds one port of that range, so two games on one machine find each other too. Two
// seekers at the same stake agree: the one with the smaller nonce connects, says hello
// (version, stake), the other answers welcome, and both report `arrived`. A seek heard by
// the game with the larger nonce is answered by one seek to its sender (at most one per
// seek period), so a game that looks at one host is found even where the other's
// discovery does not reach it. Nothing is taken from a peer but the fields protocol.h checks.
// A peer that sends anything else, or more than a racing game sends, is dropped and
// reported as `left`; so is one silent for 3 s.
//
// Sending happens only between search() and close(): the ENet host exists only then.
//
// Threading: every call is for the main thread and returns at once. The ENet host lives on
// a worker thread of its own; the two exchange commands and events through a small fixed
// queue under a lock that is never held across a network call. Nothing here allocates per
// frame: only search() does, reading its host text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nl::net {

inline constexpr std::uint16_t kDefaultPort = 27415;
inline constexpr int kPortSpan = 4;                 // ports a game may bind, from `port` on
inline constexpr float kSeekPeriod = 0.5f;          // s between discovery messages
inline constexpr float kSilenceLimit = 3.0f;        // s without a word: the rival has left
inline constexpr float kHandshakeLimit = 2.0f;      // s a new connection has to say hello

struct Endpoint {
  std::string host;  // a host name, a dotted IPv4 address, or an IPv6 address without brackets
  std::uint16_t port = kDefaultPort;
  bool ipv6 = false;  // host is an IPv6 address
};

inline constexpr std::size_t kMaxHostText = 253;  // the longest host name DNS allows

// Where to look for a rival, as the command line and the settings give it:
//   HOST  HOST:PORT  [IPv6]  [IPv6]:PORT  IPv6
// HOST is a host name (letters, digits and '-' in dot-separated labels of at most 63) or a
// dotted IPv4 address; a bare IPv6 address has no port (its colons are the address's).
// PORT is 1 to 65535, in digits only; without one the port is `default_port`. Anything else
// is refused whole: spaces, control or non-ASCII bytes, a zone ("%eth0"), an empty label, a
// number that is not a dotted quad ("127.1"), more than kMaxHostText bytes of host.
std::optional<Endpoint> parse_endpoint(std::string_view text, std::uint16_t default_port = kDefaultPort);
// "localhost", an address in 127.0.0.0/8, "::1" or an IPv4-mapped loopback ("::ffff:127.0.0.1").
bool is_loopback(std::string_view host);
// The host the link can reach for an endpoint: ENet speaks IPv4 only, so "::1" is this
// machine's 127.0.0.1 and "::ffff:a.b.c.d" is a.b.c.d; any other IPv6 address has no IPv4
// form and gives nullopt. Names and IPv4 addresses are returned as they are.
std::optional<std::string> ipv4_host(const Endpoint& e);

struct Settings {
  bool enabled = false;          // false: the null twin, which never sends and never finds
  std::string target;            // the host discovery goes to; "" = `broadcast`
  std::string broadcast = "255.255.255.255";
  std::uint16_t port = kDefaultPort;
  // Bind to 127.0.0.1 and refuse every target that is not a loopback address: headless runs
  // and tests, where nothing may leave the machine.
  bool loopback_only = false;
};

enum class Status : std::uint8_t {
  idle,       // no host: nothing is sent
  searching,  // discovery and handshake
  matched,    // a rival has arrived; positions flow
  closed,     // the rival left or was dropped; close() returns to idle
};

enum class EventKind : std::uint8_t { arrived, left };
struct Event {
  EventKind kind = EventKind::arrived;
};

struct RivalPosition {
  std::int32_t z = 0;
  std::uint8_t car = 0, colour = 0;  // 0 = not sent
  bool finished = false;
};

struct Stats {
  int peers_dropped = 0;        // peers cut off for a bad message, flooding or silence
  int messages_refused = 0;     // received bytes that decode() refused
  int seeks_sent = 0;
};

class Link {
 public:
  virtual ~Link() = default;
  virtual bool available() const = 0;  // false for the null twin
  // Starts waiting for a rival at this stake (thousands). `host` replaces the discovery
  // target, e.g. from the settings: text in parse_endpoint's forms, its port (else the
  // configured one) being where discovery goes. "" keeps the configured target. A text that
  // is refused, or that names an IPv6 host ENet cannot reach, is logged once (one line) and
  // the search looks on the local network instead. Restarts a search under way.
  virtual void search(int stake, std::string_view host = {}) = 0;
  virtual void send_position(std::int32_t z, int car, int colour, bool finished) = 0;
  virtual void close() = 0;  // says bye to a rival; the host goes
  virtual bool poll(Event& out) = 0;
  virtual bool latest_position(RivalPosition& out) = 0;  // true once per new position
  virtual Status status() const = 0;
  virtual Stats stats() const = 0;
  virtual std::uint16_t bound_port() const = 0;  // 0 while idle
};

std::unique_ptr<Link> make_enet_link(const Settings& settings);
std::unique_ptr<Link> make_null_link();

// The process's link: configured once at start (the null twin until then).
void configure(const Settings& settings);
Link& link();
// Replaces the process's link (tests); nullptr restores the null twin.
void set_link(std::unique_ptr<Link> link);
const Settings& settings();

}  // namespace nl::net
