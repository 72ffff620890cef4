// `--device NAME`: a device command also takes the name that `discover` lists. The name is
// looked up once, among every device that answers, and then stands for that device's address.
#pragma once

#include <string>
#include <string_view>

#include "protocol/device_table.h"
#include "protocol/net_session.h"

namespace quenby {

// True for a text that is meant as an address: made only of digits and dots, or read as one by
// the window's parser (hexadecimal and octal forms, white space after). It is checked as an
// address, and refused as one when mistyped, never looked up as a name.
bool LooksLikeAddress(std::string_view text);

struct NamedDevice {
  int status = 0;     // 0: found; otherwise the run's exit status
  std::string ip;     // when found
  std::string error;  // when not
};

// The one device of `devices` whose name is exactly `name`: status 3 when none is, status 2
// naming their addresses when devices at several addresses are.
NamedDevice ChooseNamedDevice(const DeviceTable& devices, std::string_view name);

// Lists every device on the session's interfaces, as `discover --fast --all` does, and chooses
// the one of that name.
NamedDevice FindNamedDevice(NetSession& session, DeviceTable& devices, int type_filter,
                            int subtype_filter, std::string_view name);

}  // namespace quenby
