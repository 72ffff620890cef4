// nasemu's config reader: any text is a config or a ConfigError, never another way out.
#include <algorithm>
#include <sstream>
#include <string>

#include "emulator/config.h"
#include "emulator/requests.h"
#include "tests/fuzz/fuzz_check.h"

using namespace nasemu;

namespace {

bool IsAddress(const std::string& text) {
  return text.find('\0') == std::string::npos && IsIPv4(text);
}

// Every line of the device's smb.conf is one nasemu writes: its own keys, a section per
// volume, never a line or a substitution that came from a config value.
bool IsOwnSmbConf(const std::string& conf) {
  static const char* const kKeys[] = {"server role",
                                      "security",
                                      "passdb backend",
                                      "private dir",
                                      "lock directory",
                                      "state directory",
                                      "cache directory",
                                      "pid directory",
                                      "ncalrpc dir",
                                      "bind interfaces only",
                                      "smb ports",
                                      "disable netbios",
                                      "load printers",
                                      "printing",
                                      "printcap name",
                                      "disable spoolss",
                                      "usershare max shares",
                                      "log level",
                                      "server min protocol",
                                      "server max protocol",
                                      "map to guest",
                                      "username map",
                                      "path",
                                      "read only",
                                      "guest ok",
                                      "force user"};
  std::istringstream lines(conf);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '[') continue;
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos ||
        std::find(std::begin(kKeys), std::end(kKeys), line.substr(0, equals)) == std::end(kKeys))
      return false;
    if (line.find('%') != std::string::npos || line.find('\\') != std::string::npos ||
        line.back() == ' ')
      return false;
  }
  return true;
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
  if (config.smb) {
    const auto volumes = config.answers.find(quenby::SubCode::QueryVolumes);
    const auto names = VolumeNames(volumes == config.answers.end() ? "" : volumes->second.value);
    const std::string conf =
        SmbConfText(*config.smb, SmbShares(*config.smb, names, config.shares_path), "root");
    FUZZ_CHECK(IsOwnSmbConf(conf));
    for (const std::string& name : names) FUZZ_CHECK(ShareNameProblem(name).empty());
    const std::string map = UsernameMapText(*config.smb, "root");
    FUZZ_CHECK(std::count(map.begin(), map.end(), '\n') <= 1);
  }
  return 0;
}
