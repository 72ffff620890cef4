#include "cli/output/device_output.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "cli/terminal/run_end.h"
#include "protocol/discovery.h"

namespace quenby {
namespace {

bool DhcpOn(const DeviceRecord& device) {
  return device.dhcp == "1";
}

std::string LocalIpOf(const DeviceRecord& device, const NetSession& session) {
  return device.iface >= 0 && device.iface < session.iface_count ? session.local_ip[device.iface]
                                                                 : std::string();
}

// The length of the valid UTF-8 sequence at the start of `rest`, or 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view rest) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // The range of the second byte, which rules out overlong forms, surrogates and code points
  // above U+10FFFF; every later byte is 0x80 to 0xBF.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (rest.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// U+0080 to U+009F, the C1 controls (U+009B is CSI, which a terminal reads as the start of a
// control sequence): in UTF-8 0xC2 and a byte of 0x80 to 0x9F.
bool IsC1Control(std::string_view sequence) {
  return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
         static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

// Columns a valid UTF-8 text takes: one per character.
std::size_t ColumnsOf(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string ShownText(const std::string& text) {
  const std::string printable = Printable(text);
  const std::string_view rest_of_all = printable;
  std::string out;
  const auto escape = [&](std::size_t at) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x",
                  unsigned{static_cast<unsigned char>(printable[at])});
    out += escaped;
  };
  for (std::size_t at = 0; at < printable.size();) {
    const std::size_t length = Utf8SequenceAt(rest_of_all.substr(at));
    if (length == 0) {
      escape(at++);
    } else if (IsC1Control(rest_of_all.substr(at, length))) {
      escape(at++);
      escape(at++);
    } else {
      out.append(printable, at, length);
      at += length;
    }
  }
  return out;
}

std::string Quoted(const std::string& text) {
  return "'" + ShownText(text) + "'";
}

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
    rows.push_back({ShownText(device.name), device.ip, ShownText(device.netmask),
                    ShownText(device.gateway), DhcpOn(device) ? "yes" : "no",
                    InterfaceText(device, session)});
  std::array<std::size_t, 6> widths{};
  for (const Row& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], ColumnsOf(row[c]));
  std::string out;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      if (c + 1 < row.size()) line += std::string(widths[c] - ColumnsOf(row[c]) + 2, ' ');
    }
    out += line + "\n";
  }
  return out;
}

std::string ListingNotes(const DeviceTable& devices, const NetSession& session, int unlisted) {
  std::string notes;
  for (const DeviceRecord& twin : devices.left_out()) {
    const DeviceRecord& first = *devices.FindByIp(twin.ip);
    notes += "quenbyctl: left out " + ShownText(twin.name) + " at " + twin.ip + " (device " +
             DeviceIdHex(twin.key) + ", interface " + InterfaceText(twin, session) +
             "): " + ShownText(first.name) + " (device " + DeviceIdHex(first.key) + ", interface " +
             InterfaceText(first, session) + ") answered for that address first\n";
  }
  if (unlisted > 0)
    notes += "quenbyctl: " + std::to_string(unlisted) + " more " +
             (unlisted == 1 ? "device" : "devices") +
             " answered than are listed (a listing reads at most " +
             std::to_string(kDiscoveryPolls) +
             " answers per interface); discover --all lists every one\n";
  return notes;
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
  return JsonLine(list);
}

}  // namespace quenby
