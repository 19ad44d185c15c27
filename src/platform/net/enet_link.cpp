// The ENet link: a worker thread owns the host; the main thread only swaps small values
// with it under a lock. See rival_link.h for the conversation two games have.
#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/net/protocol.h"
#include "platform/net/rival_link.h"

namespace nl::net {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr std::size_t kPeerSlots = 4;         // a rival, a handshake in progress, spares to refuse
constexpr int kEventsPerService = 64;         // a flood cannot keep the worker in one service call
constexpr int kMaxSeeksPerSearch = 1200;      // 10 minutes of discovery, then the search goes quiet
constexpr double kRateCapacity = 20;          // messages a peer may send at once ...
constexpr double kRatePerSecond = 8;          // ... and per second after that (a racer sends 2)
constexpr double kSeekCapacity = 40;          // discovery messages from everyone together
constexpr double kSeekPerSecond = 20;
constexpr std::size_t kMaxPacketBytes = 256;  // ENet refuses bigger packets before we see them

// A leaky bucket: take() is false once a sender has used up its allowance.
struct Bucket {
  double capacity, rate, tokens;
  Clock::time_point last;
  Bucket(double c, double r) : capacity(c), rate(r), tokens(c), last(Clock::now()) {}
  void reset() { tokens = capacity, last = Clock::now(); }
  bool take(Clock::time_point now) {
    tokens = std::min(capacity, tokens + Seconds(now - last).count() * rate);
    last = now;
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
  }
};

void init_enet_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) log::warn("net: ENet did not initialise");
  });
}

bool loopback_address(const ENetAddress& a) { return (ntohl(a.host) >> 24) == 127; }

class EnetLink;
thread_local EnetLink* t_worker_link = nullptr;  // the intercept callback has no user pointer

class EnetLink final : public Link {
 public:
  explicit EnetLink(Settings s) : settings_(std::move(s)) {}
  ~EnetLink() override {
    {
      std::lock_guard lk(mu_);
      quit_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  bool available() const override { return true; }

  void search(int stake, std::string_view host) override {
    if (!is_stake(stake)) return;
    std::string target = settings_.target;
    std::uint16_t port = settings_.port;
    if (!host.empty()) target_from_text(host, target, port);
    {
      std::lock_guard lk(mu_);
      want_open_ = true;
      want_stake_ = stake;
      want_host_ = std::move(target);
      want_port_ = port;
      ++wanted_gen_;
      clear_inbox_locked();
      status_ = Status::searching;
      pos_out_pending_ = false;
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    cv_.notify_all();
  }

  void send_position(std::int32_t z, int car, int colour, bool finished) override {
    std::lock_guard lk(mu_);
    if (status_ != Status::matched) return;
    pos_out_.kind = Kind::position;
    pos_out_.value = std::clamp(z, kMinZ, kMaxZ);
    pos_out_.car = static_cast<std::uint8_t>(car >= 1 && car <= kCarCount ? car : 0);
    pos_out_.colour = static_cast<std::uint8_t>(colour >= 1 && colour <= kColourCount ? colour : 0);
    pos_out_.flags = finished ? kFlagFinished : 0;
    pos_out_pending_ = true;
  }

  void close() override {
    {
      std::lock_guard lk(mu_);
      if (!want_open_ && status_ == Status::idle) return;
      want_open_ = false;
      ++wanted_gen_;
      clear_inbox_locked();
      status_ = Status::idle;
      pos_out_pending_ = false;
    }
    cv_.notify_all();
  }

  bool poll(Event& out) override {
    std::lock_guard lk(mu_);
    if (events_count_ == 0) return false;
    out = events_[events_head_];
    events_head_ = (events_head_ + 1) % events_.size();
    --events_count_;
    return true;
  }

  bool latest_position(RivalPosition& out) override {
    std::lock_guard lk(mu_);
    if (!pos_in_fresh_) return false;
    out = pos_in_;
    pos_in_fresh_ = false;
    return true;
  }

  Status status() const override {
    std::lock_guard lk(mu_);
    return status_;
  }
  Stats stats() const override {
    std::lock_guard lk(mu_);
    return stats_;
  }
  std::uint16_t bound_port() const override {
    std::lock_guard lk(mu_);
    return port_;
  }

  // --- Worker side. Everything below runs on the worker thread only.
  void on_datagram(const ENetAddress& from, const std::uint8_t* data, std::size_t size) {
    const auto now = Clock::now();
    if (!seek_bucket_.take(now)) return;  // a flood of discovery costs nothing but this check
    const auto m = decode(data, size);
    if (!m || m->kind != Kind::seek) {
      count_refused();
      return;
    }
    if (settings_.loopback_only && !loopback_address(from)) return;
    if (phase_ != Phase::searching || rival_ || pending_) return;
    if (m->stake != stake_ || static_cast<std::uint32_t>(m->value) == nonce_) return;
    // The smaller nonce connects, so only one connection forms. The other answers with a
    // seek of its own to the sender alone, at most once per seek period: a game that looks
    // at one host hears back even when its own discovery cannot reach the sender (another
    // port, no broadcast between them).
    if (nonce_ < static_cast<std::uint32_t>(m->value)) {
      rival_ = enet_host_connect(host_, &from, 1, 0);
      if (rival_) {
        handshake_since_ = now;
        configure_peer(rival_);
      }
    } else if (now >= next_reply_ && seeks_ < kMaxSeeksPerSearch) {
      next_reply_ = now + std::chrono::duration_cast<Clock::duration>(Seconds(kSeekPeriod));
      send_seek_to(from);
    }
  }

 private:
  enum class Phase { none, searching, matched };

  // The settings' host text, on the main thread: the target and the port discovery goes to.
  // A refused or unreachable text is said once (until it changes) and the search looks on
  // the local network.
  void target_from_text(std::string_view text, std::string& target, std::uint16_t& port) {
    const auto e = parse_endpoint(text, settings_.port);
    const auto v4 = e ? ipv4_host(*e) : std::nullopt;
    if (v4) {
      target = *v4;
      port = e->port;
      warned_.clear();
      return;
    }
    target.clear();
    port = settings_.port;
    if (warned_ == text) return;
    warned_.assign(text);
    if (e)
      log::warn("net: the rival host {} is an IPv6 address and the rival race speaks IPv4 only; looking on the local network instead",
                e->host);
    else
      log::warn("net: the rival host \"{}\" is not HOST, HOST:PORT or [IPv6]:PORT; looking on the local network instead",
                printable(text));
  }

  // A text for the log: at most 64 bytes, anything but printable ASCII as '?'.
  static std::string printable(std::string_view text) {
    constexpr std::size_t kShown = 64;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      out.push_back(b >= 0x20 && b < 0x7f ? text[i] : '?');
    }
    if (text.size() > kShown) out += "...";
    return out;
  }

  void clear_inbox_locked() {
    events_count_ = 0;
    events_head_ = 0;
    pos_in_fresh_ = false;
  }

  void push_event(EventKind k, Status s) {
    std::lock_guard lk(mu_);
    if (gen_ != wanted_gen_) return;  // the main thread has moved on (cancelled, searching anew)
    status_ = s;
    if (events_count_ < events_.size()) {
      events_[(events_head_ + events_count_) % events_.size()] = Event{k};
      ++events_count_;
    }
  }

  void count_refused() {
    std::lock_guard lk(mu_);
    ++stats_.messages_refused;
  }

  void run() {
    t_worker_link = this;
    init_enet_once();
    for (;;) {
      bool open = false;
      int stake = 0;
      std::string host;
      std::uint16_t port = 0;
      std::uint64_t gen = 0;
      bool have_pos = false;
      Message pos;
      {
        std::unique_lock lk(mu_);
        if (!host_) cv_.wait(lk, [&] { return quit_ || wanted_gen_ != gen_; });
        if (quit_) break;
        gen = wanted_gen_;
        open = want_open_;
        stake = want_stake_;
        host = want_host_;
        port = want_port_;
        if (pos_out_pending_ && gen == gen_) {
          pos = pos_out_;
          have_pos = true;
          pos_out_pending_ = false;
        }
      }
      if (gen != gen_) {
        shut_host();
        gen_ = gen;
        if (open) open_host(stake, host, port);
        continue;
      }
      if (!host_) continue;
      if (have_pos) send(rival_, pos, false);
      service();
      if (host_) timers();
    }
    shut_host();
  }

  void open_host(int stake, const std::string& target_host, std::uint16_t target_port) {
    stake_ = static_cast<std::uint8_t>(stake);
    std::random_device rd;
    nonce_ = static_cast<std::uint32_t>(rd()) | 1u;
    const std::string local = settings_.loopback_only ? "127.0.0.1" : settings_.broadcast;
    std::string target = target_host;
    seek_port_ = target_port ? target_port : settings_.port;
    if (target.empty()) target = local;
    if (settings_.loopback_only && !is_loopback(target)) {
      log::warn("net: {} is not a loopback address; this run looks for rivals on this machine only", target);
      target = local;
      seek_port_ = settings_.port;
    }
    if (enet_address_set_host(&target_, target.c_str()) != 0) {
      // A name nobody can resolve is a host nobody answers at: the local network may.
      log::warn("net: cannot resolve {}; looking on the local network instead", target);
      target = local;
      seek_port_ = settings_.port;
      if (enet_address_set_host_ip(&target_, target.c_str()) != 0) {
        fail_open();
        return;
      }
    }
    ENetAddress bind{};
    bind.host = ENET_HOST_ANY;
    if (settings_.loopback_only) enet_address_set_host_ip(&bind, "127.0.0.1");
    for (int i = 0; i < kPortSpan && !host_ && settings_.port + i <= 65535; ++i) {
      bind.port = static_cast<enet_uint16>(settings_.port + i);
      host_ = enet_host_create(&bind, kPeerSlots, 1, 0, 0);
    }
    if (!host_) {
      log::warn("net: every port from {} to {} is taken", settings_.port, settings_.port + kPortSpan - 1);
      fail_open();
      return;
    }
    host_->intercept = &EnetLink::intercept;
    host_->maximumPacketSize = kMaxPacketBytes;
    host_->maximumWaitingData = kMaxPacketBytes * 16;
    if (!settings_.loopback_only) enet_socket_set_option(host_->socket, ENET_SOCKOPT_BROADCAST, 1);
    phase_ = Phase::searching;
    seeks_ = 0;
    next_seek_ = next_reply_ = Clock::now();
    seek_bucket_.reset();
    {
      std::lock_guard lk(mu_);
      port_ = bind.port;
    }
    log::info("net: waiting for a rival at stake {} (port {}, looking at {} from port {})", stake, bind.port, target,
              seek_port_);
  }

  void fail_open() {
    // Stays "searching" for the lobby, which then carries on to a ghost: a rival who cannot
    // be reached is a rival who does not answer.
    phase_ = Phase::none;
  }

  void shut_host() {
    if (!host_) return;
    if (rival_ && phase_ == Phase::matched) {
      Message bye;
      bye.kind = Kind::bye;
      bye.stake = stake_;
      send(rival_, bye, true);
      enet_host_flush(host_);
      enet_peer_disconnect_now(rival_, 0);
    }
    enet_host_destroy(host_);
    host_ = nullptr;
    rival_ = pending_ = nullptr;
    phase_ = Phase::none;
    std::lock_guard lk(mu_);
    port_ = 0;
  }

  void configure_peer(ENetPeer* p) {
    enet_peer_timeout(p, 0, static_cast<enet_uint32>(kSilenceLimit * 1000), static_cast<enet_uint32>(kSilenceLimit * 1000));
    enet_peer_ping_interval(p, 250);
  }

  void send(ENetPeer* to, Message m, bool reliable) {
    if (!to || !host_) return;
    m.stake = stake_;
    Wire w;
    if (!encode(m, w)) return;
    ENetPacket* p = enet_packet_create(w.data(), w.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (p && enet_peer_send(to, 0, p) != 0) enet_packet_destroy(p);
  }

  void send_handshake(ENetPeer* to, Kind k) {
    Message m;
    m.kind = k;
    m.value = static_cast<std::int32_t>(nonce_);
    send(to, m, true);
  }

  void drop(ENetPeer*& p) {
    if (!p) return;
    enet_peer_disconnect_now(p, 0);  // one unacknowledged notice, then the slot is free
    p = nullptr;
    std::lock_guard lk(mu_);
    ++stats_.peers_dropped;
  }

  // The rival is gone (left, silent, dropped): report it and stop sending at once.
  void rival_gone(bool was_bad) {
    if (was_bad) drop(rival_);
    rival_ = nullptr;
    push_event(EventKind::left, Status::closed);
    if (host_) enet_host_destroy(host_);
    host_ = nullptr;
    pending_ = nullptr;
    phase_ = Phase::none;
    std::lock_guard lk(mu_);
    port_ = 0;
  }

  void matched() {
    phase_ = Phase::matched;
    rate_.reset();
    push_event(EventKind::arrived, Status::matched);
    log::info("net: a rival has arrived");
  }

  void service() {
    ENetEvent ev;
    int timeout_ms = 5;
    for (int n = 0; n < kEventsPerService && host_; ++n) {
      if (enet_host_service(host_, &ev, static_cast<enet_uint32>(timeout_ms)) <= 0) break;
      timeout_ms = 0;
      handle(ev);
    }
  }

  void handle(ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (ev.peer == rival_) {
          send_handshake(rival_, Kind::hello);
        } else if (phase_ == Phase::searching && !rival_ && !pending_ &&
                   (!settings_.loopback_only || loopback_address(ev.peer->address))) {
          pending_ = ev.peer;
          configure_peer(pending_);
          handshake_since_ = Clock::now();
        } else {
          drop(ev.peer);
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        const auto m = decode(ev.packet->data, ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        if (!m) count_refused();
        on_message(ev.peer, m);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        if (ev.peer == pending_) {
          pending_ = nullptr;
        } else if (ev.peer == rival_) {
          if (phase_ == Phase::matched) {
            rival_gone(false);
          } else {
            rival_ = nullptr;  // a handshake that went nowhere: keep looking
          }
        }
        break;
      default:
        break;
    }
  }

  void on_message(ENetPeer* from, const std::optional<Message>& m) {
    const auto now = Clock::now();
    if (from == pending_) {
      if (m && m->kind == Kind::hello && m->stake == stake_) {
        rival_ = pending_;
        pending_ = nullptr;
        send_handshake(rival_, Kind::welcome);
        matched();
      } else {
        drop(pending_);
      }
      return;
    }
    if (from != rival_) {
      ENetPeer* p = from;
      drop(p);
      return;
    }
    if (phase_ != Phase::matched) {
      if (m && m->kind == Kind::welcome && m->stake == stake_) matched();
      else drop(rival_);  // then back to discovery
      return;
    }
    if (!m || !rate_.take(now) || m->stake != stake_) {
      log::warn("net: the rival sent what no game sends; dropping it");
      rival_gone(true);
      return;
    }
    if (m->kind == Kind::position) {
      std::lock_guard lk(mu_);
      if (gen_ != wanted_gen_) return;
      pos_in_ = {m->value, m->car, m->colour, (m->flags & kFlagFinished) != 0};
      pos_in_fresh_ = true;
    } else if (m->kind == Kind::bye) {
      rival_gone(false);
    } else {
      rival_gone(true);
    }
  }

  void timers() {
    const auto now = Clock::now();
    if (phase_ == Phase::searching && !rival_ && !pending_ && now >= next_seek_ && seeks_ < kMaxSeeksPerSearch) {
      send_seeks();
      next_seek_ = now + std::chrono::duration_cast<Clock::duration>(Seconds(kSeekPeriod));
    }
    if (pending_ && Seconds(now - handshake_since_).count() > kHandshakeLimit) drop(pending_);
    if (rival_ && phase_ != Phase::matched && Seconds(now - handshake_since_).count() > kHandshakeLimit) drop(rival_);
    if (rival_ && phase_ == Phase::matched) {
      const enet_uint32 quiet = enet_time_get() - rival_->lastReceiveTime;
      if (rival_->lastReceiveTime != 0 && quiet > static_cast<enet_uint32>(kSilenceLimit * 1000)) {
        log::info("net: the rival has been silent for {} ms", quiet);
        rival_gone(false);
      }
    }
  }

  void send_seeks() {
    for (int i = 0; i < kPortSpan; ++i) {
      const int port = seek_port_ + i;
      if (port > 65535) break;
      ENetAddress to = target_;
      to.port = static_cast<enet_uint16>(port);
      if (to.port == host_->address.port && loopback_address(to)) continue;  // ourselves
      send_seek_datagram(to);
    }
    ++seeks_;
    std::lock_guard lk(mu_);
    ++stats_.seeks_sent;
  }

  void send_seek_to(const ENetAddress& to) {
    send_seek_datagram(to);
    ++seeks_;
    std::lock_guard lk(mu_);
    ++stats_.seeks_sent;
  }

  void send_seek_datagram(const ENetAddress& to) {
    Message m;
    m.kind = Kind::seek;
    m.stake = stake_;
    m.value = static_cast<std::int32_t>(nonce_);
    Wire w;
    if (!encode(m, w)) return;
    ENetBuffer buf;
    buf.data = w.data();
    buf.dataLength = w.size();
    enet_socket_send(host_->socket, &to, &buf, 1);
  }

  static int ENET_CALLBACK intercept(ENetHost* host, ENetEvent*) {
    if (!t_worker_link || host->receivedDataLength < 4 || std::memcmp(host->receivedData, "NLRV", 4) != 0) return 0;
    t_worker_link->on_datagram(host->receivedAddress, host->receivedData, host->receivedDataLength);
    return 1;
  }

  const Settings settings_;
  std::string warned_;  // the main thread's: the last host text said to be refused
  std::thread worker_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  // Shared, under mu_.
  bool quit_ = false;
  std::uint64_t wanted_gen_ = 0;
  bool want_open_ = false;
  int want_stake_ = 1;
  std::string want_host_;
  std::uint16_t want_port_ = kDefaultPort;
  bool pos_out_pending_ = false;
  Message pos_out_;
  std::array<Event, 8> events_{};
  std::size_t events_head_ = 0, events_count_ = 0;
  bool pos_in_fresh_ = false;
  RivalPosition pos_in_;
  Status status_ = Status::idle;
  Stats stats_;
  std::uint16_t port_ = 0;
  // The worker's own (gen_ is written by the worker only, read under mu_ by push_event).
  std::uint64_t gen_ = 0;
  ENetHost* host_ = nullptr;
  ENetPeer* rival_ = nullptr;
  ENetPeer* pending_ = nullptr;
  ENetAddress target_{};
  Phase phase_ = Phase::none;
  std::uint8_t stake_ = 1;
  std::uint32_t nonce_ = 0;
  int seeks_ = 0;
  std::uint16_t seek_port_ = kDefaultPort;  // discovery goes to [seek_port_, seek_port_ + kPortSpan)
  Clock::time_point next_seek_, next_reply_, handshake_since_;
  Bucket rate_{kRateCapacity, kRatePerSecond};
  Bucket seek_bucket_{kSeekCapacity, kSeekPerSecond};
};

}  // namespace

std::unique_ptr<Link> make_enet_link(const Settings& settings) { return std::make_unique<EnetLink>(settings); }

}  // namespace nl::net
