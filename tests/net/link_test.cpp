// Two links on the loopback address, and a hostile peer made of raw ENet. Every loop that
// sends is bounded in count and in time; nothing here leaves 127.0.0.1.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/net/protocol.h"
#include "platform/net/rival_link.h"

namespace nl::net {
namespace {

using namespace std::chrono_literals;

Settings loopback(std::uint16_t port) {
  Settings s;
  s.enabled = true;
  s.target = "127.0.0.1";
  s.port = port;
  s.loopback_only = true;
  return s;
}

// Waits for a condition for at most `limit`; never sends anything itself.
bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

bool saw(Link& l, EventKind k) {
  Event e;
  while (l.poll(e))
    if (e.kind == k) return true;
  return false;
}

TEST(Link, TwoGamesAtTheSameStakeFindEachOtherAndRace) {
  auto a = make_enet_link(loopback(41100));
  auto b = make_enet_link(loopback(41100));
  a->search(5);
  b->search(5);
  bool a_in = false, b_in = false;
  ASSERT_TRUE(wait_for([&] { return (a_in = a_in || saw(*a, EventKind::arrived)) && (b_in = b_in || saw(*b, EventKind::arrived)); }));
  EXPECT_EQ(a->status(), Status::matched);
  EXPECT_EQ(b->status(), Status::matched);
  EXPECT_NE(a->bound_port(), b->bound_port());

  a->send_position(1234, 7, 3, false);
  RivalPosition p;
  ASSERT_TRUE(wait_for([&] { return b->latest_position(p); }));
  EXPECT_EQ(p.z, 1234);
  EXPECT_EQ(p.car, 7);
  EXPECT_EQ(p.colour, 3);
  EXPECT_FALSE(p.finished);
  b->send_position(5003, 2, 9, true);
  ASSERT_TRUE(wait_for([&] { return a->latest_position(p); }));
  EXPECT_EQ(p.z, 5003);
  EXPECT_TRUE(p.finished);

  // Leaving says goodbye: the other side hears it at once, not after the silence limit.
  const auto t0 = std::chrono::steady_clock::now();
  a->close();
  ASSERT_TRUE(wait_for([&] { return saw(*b, EventKind::left); }));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);
  EXPECT_EQ(b->status(), Status::closed);
  EXPECT_EQ(a->status(), Status::idle);
  EXPECT_EQ(a->bound_port(), 0);
  b->close();
  EXPECT_EQ(b->status(), Status::idle);
}

TEST(Link, DifferentStakesNeverMeet) {
  auto a = make_enet_link(loopback(41110));
  auto b = make_enet_link(loopback(41110));
  a->search(1);
  b->search(2);
  EXPECT_FALSE(wait_for([&] { return saw(*a, EventKind::arrived) || saw(*b, EventKind::arrived); }, 1500ms));
  EXPECT_GE(a->stats().seeks_sent, 2);
  // Changing the stake restarts the search, and then they meet.
  b->search(1);
  EXPECT_TRUE(wait_for([&] { return a->status() == Status::matched && b->status() == Status::matched; }));
}

// Ports from 41400 on: the two-game tests, which may run at the same time, use 41200-41293.
// The settings' host text: HOST:PORT and [::1]:PORT send discovery to that port, where a
// game waits that cannot see the searcher by itself (its own discovery goes to other
// ports). It answers, so the two meet whichever nonce is smaller.
TEST(Link, AHostFromTheSettingsIsFoundAtItsPort) {
  struct Case {
    const char* text;
    std::uint16_t searcher, waiter;
  };
  const Case cases[] = {
      {"127.0.0.1:41410", 41400, 41410},
      {"[::1]:41430", 41420, 41430},
      {"localhost:41450", 41440, 41450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (int round = 0; round < 3; ++round) {  // fresh nonces each round
      auto waiter = make_enet_link(loopback(c.waiter));
      waiter->search(5);
      ASSERT_TRUE(wait_for([&] { return waiter->bound_port() == c.waiter; }));
      auto searcher = make_enet_link(loopback(c.searcher));
      searcher->search(5, c.text);
      ASSERT_TRUE(wait_for([&] { return searcher->status() == Status::matched && waiter->status() == Status::matched; },
                           4000ms))
          << "round " << round;
      searcher->close();
      waiter->close();
    }
  }
}

// A text that is not a host is said once in the log, and the search looks where it would
// without one: here, this machine, where a rival waits.
TEST(Link, ARefusedHostTextIsLoggedOnceAndTheSearchLooksNearby) {
  namespace fs = std::filesystem;
  const fs::path log_path = fs::temp_directory_path() / ("nl_link_" + std::to_string(::getpid()) + ".log");
  ASSERT_TRUE(log::open_file(log_path.string()));
  auto a = make_enet_link(loopback(41460));
  a->search(5, "rival host:99999");
  a->search(5, "rival host:99999");  // the same text again: no second line
  auto b = make_enet_link(loopback(41460));
  b->search(5);
  EXPECT_TRUE(wait_for([&] { return a->status() == Status::matched && b->status() == Status::matched; }));
  log::close_file();
  std::ifstream in(log_path);
  std::string line;
  int refused = 0;
  while (std::getline(in, line))
    if (line.find("is not HOST, HOST:PORT or [IPv6]:PORT; looking on the local network instead") != std::string::npos) {
      ++refused;
      EXPECT_NE(line.find("\"rival host:99999\""), std::string::npos) << line;
    }
  EXPECT_EQ(refused, 1);
  std::error_code ec;
  for (const char* suffix : {"", ".1", ".2", ".3"}) fs::remove(log_path.string() + suffix, ec);
}

TEST(Link, CancelledSearchSendsNothingMore) {
  auto a = make_enet_link(loopback(41120));
  a->search(10);
  ASSERT_TRUE(wait_for([&] { return a->stats().seeks_sent >= 1; }));
  a->close();
  std::this_thread::sleep_for(100ms);
  const int sent = a->stats().seeks_sent;
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(a->stats().seeks_sent, sent);
  EXPECT_EQ(a->bound_port(), 0);
}

TEST(Link, NullTwinNeverFindsAnyone) {
  auto n = make_null_link();
  EXPECT_FALSE(n->available());
  n->search(5);
  EXPECT_EQ(n->status(), Status::searching);
  n->send_position(100, 1, 1, false);
  Event e;
  RivalPosition p;
  EXPECT_FALSE(n->poll(e));
  EXPECT_FALSE(n->latest_position(p));
  n->close();
  EXPECT_EQ(n->status(), Status::idle);
}

// A raw ENet client on loopback, to play a peer that does not follow the rules.
class RawPeer {
 public:
  RawPeer() {
    enet_initialize();
    ENetAddress any{};
    enet_address_set_host_ip(&any, "127.0.0.1");
    any.port = 0;
    host_ = enet_host_create(&any, 1, 1, 0, 0);
  }
  ~RawPeer() {
    if (host_) enet_host_destroy(host_);
  }
  bool connect(std::uint16_t port) {
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = port;
    peer_ = enet_host_connect(host_, &to, 1, 0);
    return pump_until([&](const ENetEvent& e) { return e.type == ENET_EVENT_TYPE_CONNECT; }, 2000ms);
  }
  void send_bytes(const void* data, std::size_t n) {
    enet_peer_send(peer_, 0, enet_packet_create(data, n, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  void send(const Message& m) {
    Wire w{};
    ASSERT_TRUE(encode(m, w));
    send_bytes(w.data(), w.size());
  }
  void datagram(std::uint16_t port, const void* data, std::size_t n) {
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = port;
    ENetBuffer b{const_cast<void*>(data), n};
    enet_socket_send(host_->socket, &to, &b, 1);
  }
  // Services for at most `limit`; true once `done` holds for an event.
  bool pump_until(const std::function<bool(const ENetEvent&)>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    ENetEvent e;
    while (std::chrono::steady_clock::now() < end) {
      if (enet_host_service(host_, &e, 10) > 0) {
        const bool hit = done(e);
        if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        if (hit) return true;
      }
    }
    return false;
  }
  bool disconnected(std::chrono::milliseconds limit) {
    return pump_until([](const ENetEvent& e) { return e.type == ENET_EVENT_TYPE_DISCONNECT; }, limit);
  }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

// A game waiting at stake 5, ready for visitors.
struct Waiting {
  std::unique_ptr<Link> link;
  std::uint16_t port = 0;
  explicit Waiting(std::uint16_t base) : link(make_enet_link(loopback(base))) {
    link->search(5);
    wait_for([&] { return (port = link->bound_port()) != 0; });
  }
};

TEST(Link, HandshakeAtAnotherStakeOrInAnotherShapeIsDropped) {
  Waiting w(41130);
  ASSERT_NE(w.port, 0);
  const auto try_hello = [&](const std::function<void(RawPeer&)>& say) {
    RawPeer raw;
    if (!raw.connect(w.port)) return false;
    say(raw);
    return raw.disconnected(2500ms);
  };
  EXPECT_TRUE(try_hello([](RawPeer& r) { r.send({Kind::hello, 10, 0, 0, 0, 1}); })) << "wrong stake";
  EXPECT_TRUE(try_hello([](RawPeer& r) { r.send({Kind::position, 5, 1, 1, 0, 10}); })) << "no hello";
  EXPECT_TRUE(try_hello([](RawPeer& r) {
    const char junk[] = "\xff\xff\xff\xff this is not a message at all";
    r.send_bytes(junk, sizeof junk);
  })) << "junk";
  EXPECT_TRUE(try_hello([](RawPeer&) {})) << "silent after connecting";
  // The link counts a drop just after its disconnect notice leaves, so the raw peer can
  // see the notice first.
  EXPECT_TRUE(wait_for([&] { return w.link->stats().peers_dropped >= 4; }))
      << w.link->stats().peers_dropped << " dropped";
  EXPECT_EQ(w.link->status(), Status::searching);
}

TEST(Link, FloodsAndJunkDatagramsLeaveTheSearchWorking) {
  Waiting w(41140);
  ASSERT_NE(w.port, 0);
  RawPeer raw;
  std::uint8_t junk[600];
  for (std::size_t i = 0; i < sizeof junk; ++i) junk[i] = static_cast<std::uint8_t>(i * 37);
  Wire seek{};
  ASSERT_TRUE(encode({Kind::seek, 5, 0, 0, 0, 42}, seek));
  seek[4] = kProtocolVersion + 1;  // a future game's discovery
  for (int i = 0; i < 300; ++i) {  // bounded: 300 datagrams of each kind, well under a second
    raw.datagram(w.port, junk, 1 + (i * 7) % sizeof junk);
    raw.datagram(w.port, seek.data(), seek.size());
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(w.link->status(), Status::searching);
  // A real rival still gets in afterwards.
  auto b = make_enet_link(loopback(41140));
  b->search(5);
  EXPECT_TRUE(wait_for([&] { return w.link->status() == Status::matched && b->status() == Status::matched; }));
}

TEST(Link, RivalThatFloodsOrGoesSilentIsDroppedAsLeft) {
  for (const bool flood : {true, false}) {
    SCOPED_TRACE(flood ? "flood" : "silence");
    Waiting w(flood ? 41150 : 41160);
    ASSERT_NE(w.port, 0);
    RawPeer raw;
    ASSERT_TRUE(raw.connect(w.port));
    raw.send({Kind::hello, 5, 0, 0, 0, 99});
    ASSERT_TRUE(raw.pump_until([](const ENetEvent& e) { return e.type == ENET_EVENT_TYPE_RECEIVE; }, 2000ms));
    ASSERT_TRUE(wait_for([&] { return saw(*w.link, EventKind::arrived); }));
    const auto t0 = std::chrono::steady_clock::now();
    if (flood) {
      for (int i = 0; i < 200; ++i) raw.send({Kind::position, 5, 1, 1, 0, i});  // bounded
      raw.pump_until([](const ENetEvent&) { return false; }, 300ms);
    }
    // The silent peer services nothing from here on: no acknowledgements, no pings.
    ASSERT_TRUE(wait_for([&] { return saw(*w.link, EventKind::left); }, 6000ms));
    const auto took = std::chrono::steady_clock::now() - t0;
    if (!flood) {
      EXPECT_GE(took, 2500ms);
    } else {
      EXPECT_LT(took, 1500ms);
      EXPECT_GE(w.link->stats().peers_dropped, 1);
    }
    EXPECT_EQ(w.link->status(), Status::closed);
    EXPECT_EQ(w.link->bound_port(), 0);  // nothing more is sent to anyone
  }
}

}  // namespace
}  // namespace nl::net
