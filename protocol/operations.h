// The device operations: each is one transaction with the selected device. They take their
// arguments from the RequestContext and leave their results there, in the DeviceTable or in the
// VolumeList.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "protocol/device_table.h"
#include "protocol/net_session.h"
#include "protocol/request_context.h"
#include "protocol/transaction.h"

namespace quenby {

// The process's device-protocol state, one of each.
struct ProtocolState {
  NetSession session;
  DeviceTable devices;
  VolumeList volumes;
  RequestContext context;
  // The process console, which gets the queries' trace lines ("codepage=437\n"); empty when
  // the process has none.
  std::function<void(std::string_view line)> trace;
  // How often each operation's request may be sent within its wait; empty, as in the window:
  // once.
  std::function<Resend(Operation)> resend;
  // The copies still to come of answers to requests that went out more than once, so that no
  // operation takes one for its own answer. The window sends once and expects none.
  SurplusAnswers surplus;
};

// The device's result byte, sign-extended: non-zero means the user and password were
// accepted. 0 also when the device did not answer.
std::int32_t Login(ProtocolState& state);
// The same, telling a refusal (the device's 0) from a device that did not answer (none).
std::optional<std::int32_t> LoginAnswer(ProtocolState& state);

// The queries return 1 and write their field (or fill the VolumeList) when the device
// answered, 0 otherwise with the field left as it was. An answer longer than its field holds
// is refused the same way. QueryVolumes empties the VolumeList first, whatever follows.
std::int32_t QueryVolumes(ProtocolState& state);
std::int32_t QueryWorkgroup(ProtocolState& state);
std::int32_t QueryCodepage(ProtocolState& state);
std::int32_t QueryIdeok(ProtocolState& state);
std::int32_t QuerySharename(ProtocolState& state);
std::int32_t QueryBtFirmware(ProtocolState& state);
// The same, telling the two ways of returning 0 apart: a share name too long for its field is a
// volume of another name, where silence is no name at all; a device that answers the add-on
// checks too long has answered, one that is silent has not.
enum class QueryAnswer { Written, None, TooLong };
QueryAnswer QuerySharenameAnswer(ProtocolState& state);
QueryAnswer QueryCodepageAnswer(ProtocolState& state);
QueryAnswer QueryIdeokAnswer(ProtocolState& state);
QueryAnswer QueryBtFirmwareAnswer(ProtocolState& state);
std::int32_t QueryDomain(ProtocolState& state);

// Move the device to `ip` (answered from there only) or to the address its DHCP client gets
// (answered from anywhere). On success the device's record and `selected_ip` follow it; on
// failure nothing changes.
std::int32_t SetStaticAddress(ProtocolState& state);
std::int32_t SetDhcp(ProtocolState& state);

// Pass the field of the same name to the device; 1 when it acknowledged.
std::int32_t SetParam5(ProtocolState& state);
std::int32_t SetWorkgroup(ProtocolState& state);
std::int32_t SetCodepage(ProtocolState& state);
std::int32_t SetAccessMode(ProtocolState& state);
std::int32_t SendControl(ProtocolState& state);
std::int32_t NotifyAddOn(ProtocolState& state);

}  // namespace quenby
