// nasemu's config reader: any text is a config or a ConfigError, never another way out.
#include <string>

#include "emulator/config.h"
#include "emulator/requests.h"
#include "tests/fuzz/fuzz_check.h"

using namespace nasemu;

namespace {

bool IsAddress(const std::string& text) {
  return text.find('\0') == std::string::npos && IsIPv4(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DeviceConfig config;
  try {
    config = ParseConfig(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const ConfigError&) {
    return 0;
  }
  // What nasemu later hands to ip(8) and to its sockets is what the check saw.
  FUZZ_CHECK(IsAddress(config.ip) && IsAddress(config.netmask) && IsAddress(config.group));
  FUZZ_CHECK(config.gateway.empty() || IsAddress(config.gateway));
  for (const std::string& address : config.dhcp_pool) FUZZ_CHECK(IsAddress(address));
  FUZZ_CHECK(config.reply_delay_ms >= 0 && config.reply_delay_ms <= 60000);
  return 0;
}
