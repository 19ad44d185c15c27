// The null twin: a lobby that waits for nobody. It never opens a socket, so headless runs
// and machines without a network send nothing; the lobby then races a ghost.
#include "platform/net/rival_link.h"

namespace nl::net {
namespace {

class NullLink final : public Link {
 public:
  bool available() const override { return false; }
  void search(int, std::string_view) override { status_ = Status::searching; }
  void send_position(std::int32_t, int, int, bool) override {}
  void close() override { status_ = Status::idle; }
  bool poll(Event&) override { return false; }
  bool latest_position(RivalPosition&) override { return false; }
  Status status() const override { return status_; }
  Stats stats() const override { return {}; }
  std::uint16_t bound_port() const override { return 0; }

 private:
  Status status_ = Status::idle;
};

}  // namespace

std::unique_ptr<Link> make_null_link() { return std::make_unique<NullLink>(); }

}  // namespace nl::net
