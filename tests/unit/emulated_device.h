// nasemu's device on the scripted socket layer: each request the protocol sends reaches the
// emulated device at once and its replies come back on the interface's receive socket, so that a
// flow of many operations runs against the device's own answers on the virtual clock.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "emulator/responder.h"
#include "protocol/operations.h"
#include "tests/fakes/fake_network.h"

namespace quenby::testing {

class EmulatedDevice final : public SocketLayer {
 public:
  // The device of nasemu's config fields `answers` (for example {"sharename", "HDD_1"}); a query
  // it has no answer for goes unanswered. The session runs and the device is the selected one.
  explicit EmulatedDevice(const nlohmann::json& answers);
  ~EmulatedDevice() override;

  // The Sets the device took, in order, as "field=value".
  std::vector<std::string> sets;
  // The queries (logins among them) in the order they were sent.
  std::vector<SubCode> queries;
  // When not empty, the device's replies come this late in turn, from the first again after
  // the last, instead of its config's delay: a device whose answers take different times.
  std::vector<std::chrono::milliseconds> reply_delays;
  // The next this many requests are lost on their way: the device never hears them.
  int requests_lost = 0;
  // Every request sent, lost ones among them.
  std::size_t requests_sent = 0;

  FakeClock clock;
  ProtocolState state;

  bool Startup() override { return lan_.Startup(); }
  void Cleanup() override { lan_.Cleanup(); }
  std::vector<std::string> HostAddresses() override { return lan_.HostAddresses(); }
  std::vector<LocalInterface> OwnInterfaces() override { return lan_.OwnInterfaces(); }
  SocketHandle OpenSendSocket() override { return lan_.OpenSendSocket(); }
  SocketHandle OpenReceiveSocket(const std::string& local_ip, const std::string& group,
                                 std::uint16_t port) override {
    return lan_.OpenReceiveSocket(local_ip, group, port);
  }
  void SetMulticastInterface(SocketHandle socket, const std::string& local_ip) override {
    lan_.SetMulticastInterface(socket, local_ip);
  }
  void WidenReceiveQueue(SocketHandle socket) override { lan_.WidenReceiveQueue(socket); }
  void SendTo(SocketHandle socket, std::span<const std::uint8_t> bytes,
              const Ipv4Endpoint& to) override;
  PollResult Poll(SocketHandle socket, Datagram& into, std::chrono::milliseconds wait) override {
    return lan_.Poll(socket, into, wait);
  }
  void Close(SocketHandle socket) override { lan_.Close(socket); }

 private:
  FakeSockets lan_{clock};
  nasemu::Responder device_;
  std::size_t replies_sent_ = 0;
};

}  // namespace quenby::testing
