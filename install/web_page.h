// Opens a device's web page with the system's explorer command, hidden, without waiting.
#pragma once

#include <string_view>

namespace quenby {

void OpenDeviceWebPage(std::string_view deviceAddress);

}  // namespace quenby
