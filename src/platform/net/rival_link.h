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
// port of [port, port + kPortSpan). Each game binds one port of that range, so two games
// on one machine find each other too. Two seekers at the same stake agree: the one with
// the smaller nonce connects, says hello (version, stake), the other answers welcome, and
// both report `arrived`. Nothing is taken from a peer but the fields protocol.h checks.
// A peer that sends anything else, or more than a racing game sends, is dropped and
// reported as `left`; so is one silent for 3 s.
//
// Sending happens only between search() and close(): the ENet host exists only then.
//
// Threading: every call is for the main thread and returns at once. The ENet host lives on
// a worker thread of its own; the two exchange commands and events through a small fixed
// queue under a lock that is never held across a network call. Nothing here allocates
// after the first search().
#pragma once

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
  std::string host;
  std::uint16_t port = kDefaultPort;
};

// "HOST" or "HOST:PORT": a host name or dotted IPv4 address, a port from 1 to 65535.
std::optional<Endpoint> parse_endpoint(std::string_view text);
// "localhost" or an address in 127.0.0.0/8.
bool is_loopback(std::string_view host);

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
  // Starts waiting for a rival at this stake (thousands). `host` ("" = the configured one)
  // replaces the discovery target, e.g. from the settings. Restarts a search under way.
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
