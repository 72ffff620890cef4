// The one device a quenbyctl command acts on: the one discover lists for its address.
#pragma once

#include <string>

#include "protocol/operations.h"

namespace quenby {

struct DeviceChoice {
  int status = 0;     // 0: found; otherwise the run's exit status
  std::string error;  // when not found
  int iface = -1;     // the session's interface of the device found
  std::string ip{};   // the device's address, also when it was named
};

// Discovers the device `device` names (its address, or the name discover lists; an address is
// checked before) on the session's interfaces and leaves its record, at its lowest interface,
// first for that address in `state.devices`; then drains the answers still coming to that
// interface. Refuses (status 2) when devices of different ids answer for the address or the
// name, naming each, when devices at several addresses have the name, and, when `new_ip` is
// given (a move), when another device answers for `new_ip`; status 3 when no device answers. A
// query (`to_change` false) may take the first device that answers; a command that changes the
// device listens on until it knows the one a listing shows. Status 0 means the table holds the
// device's record, and what it learnt of the device's latency is in `state.surplus`.
DeviceChoice FindCommandDevice(ProtocolState& state, int type_filter, int subtype_filter,
                               const std::string& device, const std::string& new_ip,
                               bool to_change = true);

}  // namespace quenby
