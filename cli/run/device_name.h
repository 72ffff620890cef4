// `--device NAME`: a device command also takes the name that `discover` lists. The search for
// the device looks for the name; the device that answers with it stands for its address, and
// only it (by its id) answers for the name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/options/address_options.h"
#include "protocol/device_table.h"

namespace quenby {

// True for a text that is meant as an address: made only of digits and dots, or read as one by
// the window's parser (hexadecimal and octal forms, white space after). It is checked as an
// address, and refused as one when mistyped, never looked up as a name.
bool LooksLikeAddress(std::string_view text);

// `--device` as every device command takes it: an address-shaped text checked as an address, any
// other kept as a name for the device search, an empty one refused.
CheckedAddress CheckDeviceOrName(const std::string& text);

struct NamedDevice {
  int status = 0;     // 0: found; otherwise the run's exit status
  std::string ip;     // when found
  std::string error;  // when not
};

// The one address of the answers whose name is exactly `name`: status 3 when none is, status 2
// naming their addresses when devices at several addresses are. (Devices of different ids at
// that one address are twins, told apart by the search that chose it.) A miss names the devices
// of `heard` whose names differ from it only in case, and, when nothing at all was heard, the
// firewall that may have dropped every answer.
NamedDevice ChooseNamedDevice(const std::vector<DeviceRecord>& answers, const DeviceTable& heard,
                              std::string_view name);
inline NamedDevice ChooseNamedDevice(const DeviceTable& devices, std::string_view name) {
  return ChooseNamedDevice(devices.records(), devices, name);
}

}  // namespace quenby
