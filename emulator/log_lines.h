// The lines nasemu writes to its logs, one per datagram received and one per Set accepted.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "emulator/requests.h"

namespace nasemu {

// The datagram as hex; a login request's password bytes read "2a" each, so that the log does
// not keep it.
std::string ReceivedLine(std::span<const std::uint8_t> datagram);

// {"subcode", "field", "value", "netmask", "gateway"} as one line of JSON without its newline.
// "field" is null for a sub-code that no Set has; bytes that are not UTF-8 read as U+FFFD.
std::string SetLine(const SetRequest& set);

}  // namespace nasemu
