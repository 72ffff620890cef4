#include "cli/device_output.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

namespace quenby {
namespace {

bool DhcpOn(const DeviceRecord& device) {
  return device.dhcp == "1";
}

std::string LocalIpOf(const DeviceRecord& device, const NetSession& session) {
  return device.iface >= 0 && device.iface < session.iface_count ? session.local_ip[device.iface]
                                                                 : std::string();
}

}  // namespace

int InterfaceNumber(const DeviceRecord& device, const NetSession& session) {
  return device.iface >= 0 && device.iface < session.iface_count
             ? session.iface_number[device.iface]
             : device.iface;
}

std::string InterfaceText(const DeviceRecord& device, const NetSession& session) {
  return std::to_string(InterfaceNumber(device, session)) + " (" + LocalIpOf(device, session) + ")";
}

std::string DeviceIdHex(const DeviceKey& key) {
  std::string hex;
  for (std::uint8_t byte : key.device_id) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", unsigned{byte});
    hex += pair;
  }
  return hex;
}

std::string DevicesAsTable(const DeviceTable& devices, const NetSession& session) {
  using Row = std::array<std::string, 6>;
  std::vector<Row> rows{{"NAME", "IP", "NETMASK", "GATEWAY", "DHCP", "INTERFACE"}};
  for (const DeviceRecord& device : devices.records())
    rows.push_back({Printable(device.name), device.ip, Printable(device.netmask),
                    Printable(device.gateway), DhcpOn(device) ? "yes" : "no",
                    InterfaceText(device, session)});
  std::array<std::size_t, 6> widths{};
  for (const Row& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  std::string out;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
    }
    out += line + "\n";
  }
  return out;
}

std::string DevicesAsJson(const DeviceTable& devices, const NetSession& session) {
  nlohmann::json list = nlohmann::json::array();
  for (const DeviceRecord& device : devices.records())
    list.push_back({{"name", device.name},
                    {"ip", device.ip},
                    {"netmask", device.netmask},
                    {"gateway", device.gateway},
                    {"dhcp", DhcpOn(device)},
                    {"iface", InterfaceNumber(device, session)},
                    {"local_ip", LocalIpOf(device, session)},
                    {"device_id", DeviceIdHex(device.key)}});
  // Device texts are single bytes of the device's code page, not UTF-8: a byte that is not
  // valid UTF-8 is shown as the replacement character rather than refused.
  return list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace quenby
