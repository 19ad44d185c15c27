/*
 * Turns host text into endpoints and holds the process's one link with its settings.
 * parse_endpoint() chooses a form by brackets and colons, then hands the host to ipv6_ok() or
 * host_name_ok(); is_loopback() and ipv4_host() interpret the resulting host. configure() replaces
 * settings and link together, while set_link() swaps the link alone and leaves the settings as
 * they were.
 */
#include "platform/net/rival_link.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstring>

namespace nl::net {
namespace {

// Built on first use, so link() works before configure(). Code that assigns here must never leave
// it null, because link() dereferences it unchecked.
std::unique_ptr<Link>& current() {
  static std::unique_ptr<Link> l = make_null_link();
  return l;
}

Settings& current_settings() {
  static Settings s;
  return s;
}

constexpr std::size_t kMaxLabel = 63;
constexpr std::size_t kMaxText = kMaxHostText + 2 + 1 + 5;  // [host]:65535

bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Dot-separated labels of letters, digits and '-', none empty, none starting or ending
// with '-'. All digits and dots: then it must be a dotted quad, as inet_pton reads one.
bool host_name_ok(std::string_view h) {
  if (h.empty() || h.size() > kMaxHostText) return false;
  bool numeric = true;
  std::size_t label = 0;
  // Runs one step past the end so the last label is closed as if a dot followed: in "a.b", i = 1
  // closes "a" and i = 3 closes "b".
  for (std::size_t i = 0; i <= h.size(); ++i) {
    if (i == h.size() || h[i] == '.') {
      // The empty-label test must come first: for ".a" it stops at i = 0, before h[i - 1] would
      // read in front of the text.
      if (label == 0 || label > kMaxLabel || h[i - 1] == '-' || h[i - label] == '-') return false;
      label = 0;
      continue;
    }
    if (!alnum(h[i]) && h[i] != '-') return false;
    if (!std::isdigit(static_cast<unsigned char>(h[i]))) numeric = false;
    ++label;
  }
  if (numeric) {
    in_addr a{};
    // inet_pton needs a terminated string, which a string_view does not promise, hence the copy.
    return inet_pton(AF_INET, std::string(h).c_str(), &a) == 1;
  }
  return true;
}

// An IPv6 address as inet_pton reads one: hex digits, ':' and an IPv4 tail's dots, nothing
// else (no zone, no brackets).
bool ipv6_ok(std::string_view h) {
  // INET6_ADDRSTRLEN counts the terminating zero, so a text of exactly that length is already too
  // long.
  if (h.size() < 2 || h.size() >= INET6_ADDRSTRLEN) return false;
  for (char c : h)
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  in6_addr a{};
  return inet_pton(AF_INET6, std::string(h).c_str(), &a) == 1;
}

std::optional<std::uint16_t> port_of(std::string_view p) {
  // Five digits at most keep v at or below 99999, so the sum cannot overflow before the range
  // check.
  if (p.empty() || p.size() > 5) return std::nullopt;
  unsigned v = 0;
  for (char c : p) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v < 1 || v > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(v);
}

std::optional<in6_addr> ipv6_of(std::string_view h) {
  in6_addr a{};
  if (inet_pton(AF_INET6, std::string(h).c_str(), &a) != 1) return std::nullopt;
  return a;
}

bool v4_mapped(const in6_addr& a) {
  static constexpr std::uint8_t kPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return std::memcmp(a.s6_addr, kPrefix, sizeof kPrefix) == 0;
}

}  // namespace

std::optional<Endpoint> parse_endpoint(std::string_view text, std::uint16_t default_port) {
  if (text.empty() || text.size() > kMaxText) return std::nullopt;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7f) return std::nullopt;  // spaces, control bytes, non-ASCII
  }
  Endpoint e;
  e.port = default_port;
  // For "[::1]:80", close is 4, host is "::1" and rest is ":80". An empty rest keeps the default
  // port, but a lone ":" is refused because port_of() takes no empty text.
  if (text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!ipv6_ok(host)) return std::nullopt;
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      const auto p = port_of(rest.substr(1));
      if (!p) return std::nullopt;
      e.port = *p;
    }
    e.host.assign(host);
    e.ipv6 = true;
    return e;
  }
  const auto first = text.find(':');
  if (first != std::string_view::npos && text.find(':', first + 1) != std::string_view::npos) {
    // Two colons or more: a bare IPv6 address, all of it.
    if (!ipv6_ok(text)) return std::nullopt;
    e.host.assign(text);
    e.ipv6 = true;
    return e;
  }
  std::string_view host = text;
  // At most one colon is left here, so it can only separate host from port.
  if (first != std::string_view::npos) {
    host = text.substr(0, first);
    const auto p = port_of(text.substr(first + 1));
    if (!p) return std::nullopt;
    e.port = *p;
  }
  if (!host_name_ok(host)) return std::nullopt;
  e.host.assign(host);
  return e;
}

bool is_loopback(std::string_view host) {
  if (host == "localhost") return true;
  const std::string h(host);
  in_addr a{};
  if (inet_pton(AF_INET, h.c_str(), &a) == 1) return (ntohl(a.s_addr) >> 24) == 127;
  if (const auto v6 = ipv6_of(host)) {
    if (IN6_IS_ADDR_LOOPBACK(&*v6)) return true;
    return v4_mapped(*v6) && v6->s6_addr[12] == 127;
  }
  return false;
}

std::optional<std::string> ipv4_host(const Endpoint& e) {
  if (!e.ipv6) return e.host;
  const auto v6 = ipv6_of(e.host);
  if (!v6) return std::nullopt;
  if (IN6_IS_ADDR_LOOPBACK(&*v6)) return std::string("127.0.0.1");
  if (!v4_mapped(*v6)) return std::nullopt;
  char buf[INET_ADDRSTRLEN];
  in_addr a{};
  // The last four bytes of a mapped address are already in network order, as s_addr wants them, so
  // no swap is needed.
  std::memcpy(&a.s_addr, v6->s6_addr + 12, 4);
  if (!inet_ntop(AF_INET, &a, buf, sizeof buf)) return std::nullopt;
  return std::string(buf);
}

void configure(const Settings& settings) {
  current_settings() = settings;
  // The new link is made before the assignment destroys the old one. References obtained earlier
  // from link() dangle afterwards, so callers should fetch it anew.
  current() = settings.enabled ? make_enet_link(settings) : make_null_link();
}

Link& link() { return *current(); }

void set_link(std::unique_ptr<Link> l) { current() = l ? std::move(l) : make_null_link(); }

const Settings& settings() { return current_settings(); }

}  // namespace nl::net
