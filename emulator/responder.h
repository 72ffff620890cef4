// The device side of the protocol: what an emulated device answers to each datagram.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "emulator/config.h"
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
};

class Responder {
 public:
  explicit Responder(DeviceConfig config) : config_(std::move(config)) {}

  // The datagrams to send for one received datagram, in order (extra datagrams first, then
  // the replies); empty when the device does not answer it.
  std::vector<Outgoing> Handle(std::span<const std::uint8_t> datagram, const Endpoint& from);

  const DeviceConfig& config() const { return config_; }
  quenby::DeviceKey Key() const;

 private:
  std::vector<std::vector<std::uint8_t>> Answer(std::span<const std::uint8_t> request);
  std::vector<std::uint8_t> DiscoveryReply(std::span<const std::uint8_t> request,
                                           bool extended) const;
  std::vector<std::uint8_t> ReplyHeader(quenby::MessageKind kind,
                                        std::span<const std::uint8_t> request) const;

  DeviceConfig config_;
  int replies_dropped_ = 0;
};

}  // namespace nasemu
