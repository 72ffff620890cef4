// The device side of the protocol: what an emulated device does about each datagram. It only
// decides; nasemu carries out what it asks for (records, address changes, sends).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emulator/config.h"
#include "emulator/requests.h"
#include "protocol/message.h"

namespace nasemu {

struct Endpoint {
  std::string address;
  std::uint16_t port = 0;
};

struct Outgoing {
  std::vector<std::uint8_t> bytes;
  Endpoint to;
  bool multicast = false;
  int delay_ms = 0;  // counted from the request's arrival
};

// A new place for the device on its LAN.
struct AddressChange {
  std::string old_ip;
  std::string ip;
  std::string netmask;
  std::string gateway;
  bool dhcp = false;
};

// What to do about one datagram, in this order.
struct Response {
  std::optional<SetRequest> set;      // a Set to record
  std::optional<AddressChange> move;  // to make on the interface, then to report with Moved()
  std::vector<Outgoing> datagrams;    // extra datagrams first, then the replies
};

class Responder {
 public:
  explicit Responder(DeviceConfig config) : config_(std::move(config)) {}

  // A datagram that is malformed or not for this device gets an empty response.
  Response Handle(std::span<const std::uint8_t> datagram, const Endpoint& from);
  // The move was made: from now on the key, the replies and the discovery answers carry the
  // new address. Until then the device keeps its old one, so a move that fails leaves it as it
  // was.
  void Moved(const AddressChange& change);

  // The config as Sets and moves have changed it.
  const DeviceConfig& config() const { return config_; }
  quenby::DeviceKey Key() const;

 private:
  struct Replies {
    std::vector<std::vector<std::uint8_t>> bytes;
    int delay_ms = 0;
  };

  Replies Answer(std::span<const std::uint8_t> request, Response& response);
  Replies AnswerQuery(std::span<const std::uint8_t> request);
  Replies AnswerSet(std::span<const std::uint8_t> request, Response& response);
  std::optional<AddressChange> StaticAddressChange(const SetRequest& set) const;
  std::optional<std::string> NextPoolAddress();
  int DelayOf(const ReplyTiming& timing) const;

  std::vector<std::uint8_t> DiscoveryReply(std::span<const std::uint8_t> request,
                                           bool extended) const;
  std::vector<std::uint8_t> ReplyHeader(quenby::MessageKind kind,
                                        std::span<const std::uint8_t> request,
                                        const std::string& ip) const;

  DeviceConfig config_;
  int replies_dropped_ = 0;
  int answers_dropped_ = 0;
  std::string last_answer_;  // the value of the last query answer given, for stale replies
  std::map<quenby::SubCode, int> answers_given_;  // per query, for answers that change
  std::size_t pool_next_ = 0;
};

}  // namespace nasemu
