#include "cli/device_search.h"

#include "cli/address_options.h"
#include "cli/device_name.h"
#include "cli/device_output.h"
#include "cli/firewall_hint.h"
#include "cli/run_network.h"
#include "protocol/discovery.h"

namespace quenby {
namespace {

// "NAME  interface 1 (10.77.2.2)  device 00d0b8010210", one per answer.
std::string AnswerLines(const std::vector<DeviceRecord>& answers, const NetSession& session) {
  std::string lines;
  for (const DeviceRecord& answer : answers)
    lines += "\n  " + ShownText(answer.name) + "  interface " + InterfaceText(answer, session) +
             "  device " + DeviceIdHex(answer.key);
  return lines;
}

}  // namespace

DeviceChoice FindCommandDevice(ProtocolState& state, int type_filter, int subtype_filter,
                               const std::string& device, const std::string& new_ip,
                               bool to_change) {
  NetSession& session = state.session;
  if (!session.choice_error.empty()) return {2, "--iface: " + session.choice_error};
  const bool by_name = !LooksLikeAddress(device);
  if (!by_name)
    if (std::string refused = RefusedOnThisPc(device, session.listed); !refused.empty())
      return {2, std::move(refused)};
  const WantedDevice wanted{.ip = by_name ? "" : device,
                            .device_id = {},
                            .also_ip = new_ip != device ? new_ip : "",
                            .to_change = to_change,
                            .name = by_name ? std::optional(device) : std::nullopt};
  const DeviceSearch search =
      DiscoverDevice(session, state.devices, type_filter, subtype_filter, wanted);
  const std::string why = search.wanted.empty() ? UnusableInterfaces(session) : "";
  std::string ip = device, said = device;  // the device as the messages name it
  if (by_name) {
    NamedDevice named = ChooseNamedDevice(search.wanted, state.devices, device);
    // An interface that cannot reach a LAN explains the silence better than a firewall would.
    if (named.status == 3 && !why.empty())
      return {3, "no device named " + Quoted(device) + " answered discovery: " + why};
    if (named.status != 0) return {named.status, named.error};
    ip = named.ip;
    said = Quoted(device) + " at " + ip;
    if (std::string refused = RefusedOnThisPc(ip, session.listed); !refused.empty())
      return {2, std::move(refused)};
  } else if (search.wanted.empty()) {
    if (why.empty() && state.devices.count() == 0)
      return {3, "no device at " + device +
                     " answered discovery, nor did any other: " + kNoDeviceFirewallHint};
    return {3, "no device at " + device + " answered discovery" + (why.empty() ? "" : ": ") + why};
  }
  const DeviceRecord* chosen = OneDevice(search.wanted);
  if (chosen == nullptr)
    return {2, "devices of different ids answer for " + said +
                   "; choose one with --iface INDEX:" + AnswerLines(search.wanted, session)};
  std::vector<DeviceRecord> others;
  for (const DeviceRecord& answer : search.at_also_ip)
    if (answer.key.device_id != chosen->key.device_id) others.push_back(answer);
  if (!others.empty())
    return {2, "another device answers for " + new_ip +
                   ", and two devices at one address are lost to both (--force sends it all "
                   "the same):" +
                   AnswerLines(others, session)};
  // The record every later step takes is the named device's, whatever else answered for its
  // address first; never missing after an answer.
  state.devices.ChooseForIp(*chosen);
  if (state.devices.FindByIp(ip) == nullptr) return {1, ip + ": its discovery answer was not kept"};
  state.surplus.ObserveLatency(search.answer_took);
  const int iface = chosen->iface;
  DrainAfterDiscovery(session, iface);
  return {0, {}, iface, ip};
}

}  // namespace quenby
