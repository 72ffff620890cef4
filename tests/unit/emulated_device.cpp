#include "tests/unit/emulated_device.h"

#include "emulator/config.h"
#include "emulator/requests.h"

namespace quenby::testing {
namespace {

constexpr const char* kDeviceIp = "10.0.0.5";

nasemu::DeviceConfig ConfigWith(const nlohmann::json& answers) {
  nlohmann::json config = {{"device_id", "0014fd2a3b4c"},
                           {"ip", kDeviceIp},
                           {"netmask", "255.255.255.0"},
                           {"name", "Archive"}};
  config.update(answers);
  return nasemu::ParseConfig(config.dump());
}

}  // namespace

EmulatedDevice::EmulatedDevice(const nlohmann::json& answers) : device_(ConfigWith(answers)) {
  lan_.host_addresses = {"10.0.0.9"};
  StartNetwork(state.session, *this, clock);
  DeviceRecord record;
  record.ip = kDeviceIp;
  record.netmask = "255.255.255.0";
  record.key = device_.Key();
  state.devices.Append(record);
  state.context.selected_ip.Set(kDeviceIp);
}

EmulatedDevice::~EmulatedDevice() {
  StopNetwork(state.session);
}

void EmulatedDevice::SendTo(SocketHandle socket, std::span<const std::uint8_t> bytes,
                            const Ipv4Endpoint& to) {
  lan_.SendTo(socket, bytes, to);
  if (bytes.size() > nasemu::kSubcodeOffset &&
      bytes[0] == static_cast<std::uint8_t>(MessageKind::Query))
    queries.push_back(static_cast<SubCode>(bytes[nasemu::kSubcodeOffset]));
  ++requests_sent;
  if (requests_lost > 0) {
    --requests_lost;
    return;
  }
  const nasemu::Response response = device_.Handle(bytes, {"10.0.0.9", kDevicePort});
  if (response.set) {
    const std::string& value = response.set->value;
    sets.push_back(std::string(nasemu::SetName(response.set->subcode)) + "=" +
                   value.substr(0, value.find('\0')));
  }
  for (const nasemu::Outgoing& reply : response.datagrams) {
    const auto delay = reply_delays.empty() ? std::chrono::milliseconds(reply.delay_ms)
                                            : reply_delays[replies_sent_ % reply_delays.size()];
    ++replies_sent_;
    lan_.Deliver(state.session.recv_socket[0], reply.bytes, clock.now + delay);
  }
}

}  // namespace quenby::testing
