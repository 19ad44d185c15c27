#include "platform/net/rival_link.h"

#include <arpa/inet.h>

#include <cctype>
#include <charconv>

namespace nl::net {
namespace {

std::unique_ptr<Link>& current() {
  static std::unique_ptr<Link> l = make_null_link();
  return l;
}

Settings& current_settings() {
  static Settings s;
  return s;
}

bool host_name_ok(std::string_view h) {
  if (h.empty() || h.size() > 253) return false;
  for (char c : h)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  return h.front() != '-' && h.front() != '.';
}

}  // namespace

std::optional<Endpoint> parse_endpoint(std::string_view text) {
  Endpoint e;
  std::string_view host = text;
  const auto colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    unsigned v = 0;
    const auto r = std::from_chars(port.data(), port.data() + port.size(), v);
    if (port.empty() || r.ec != std::errc() || r.ptr != port.data() + port.size() || v < 1 || v > 65535)
      return std::nullopt;
    e.port = static_cast<std::uint16_t>(v);
  }
  if (!host_name_ok(host)) return std::nullopt;  // also refuses IPv6 forms: ENet speaks IPv4
  e.host.assign(host);
  return e;
}

bool is_loopback(std::string_view host) {
  if (host == "localhost") return true;
  const std::string h(host);
  in_addr a{};
  if (inet_pton(AF_INET, h.c_str(), &a) != 1) return false;
  return (ntohl(a.s_addr) >> 24) == 127;
}

void configure(const Settings& settings) {
  current_settings() = settings;
  current() = settings.enabled ? make_enet_link(settings) : make_null_link();
}

Link& link() { return *current(); }

void set_link(std::unique_ptr<Link> l) { current() = l ? std::move(l) : make_null_link(); }

const Settings& settings() { return current_settings(); }

}  // namespace nl::net
