// The LAN description reader: any text is refused with a message or is a description that a
// bed can carry out as it reads it.
#include <arpa/inet.h>

#include <string>

#include "testbed/description_rules.h"
#include "tests/fuzz/fuzz_check.h"

using nlohmann::json;

namespace {

bool IsAddress(const std::string& text) {
  in_addr parsed{};
  return text.find('\0') == std::string::npos && inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

// Reads the description the way the bed does; every read must work and every lan exist.
void ReadAsTheBedDoes(const json& description) {
  const std::string name = description.at("name").get<std::string>();
  FUZZ_CHECK(!name.empty() && name.find_first_of("/.\0 ", 0, 4) == std::string::npos);
  const int lans = description.value("lans", 1);
  const json& pc = description.at("pc");
  const std::string hostname = pc.value("hostname", "pc-" + name);
  FUZZ_CHECK(hostname.find_first_of("\n\r\0 \t#", 0, 6) == std::string::npos);
  for (const json& interface : pc.at("interfaces")) {
    const int lan = interface.at("lan").get<int>();
    FUZZ_CHECK(lan >= 0 && lan < lans);
    for (const json& address : interface.at("addresses")) {
      const std::string cidr = address.get<std::string>();
      FUZZ_CHECK(IsAddress(cidr.substr(0, cidr.find('/'))));
    }
  }
  if (pc.contains("host_addresses"))
    for (const std::string& address : pc.at("host_addresses").get<std::vector<std::string>>())
      FUZZ_CHECK(IsAddress(address));
  for (const json& device : description.value("devices", json::array())) {
    const int lan = device.at("lan").get<int>();
    FUZZ_CHECK(lan >= 0 && lan < lans);
    FUZZ_CHECK(IsAddress(device.at("nasemu").at("ip").get<std::string>()));
    FUZZ_CHECK(IsAddress(device.at("nasemu").at("netmask").get<std::string>()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const json description = json::parse(data, data + size, nullptr, false);
  if (description.is_discarded()) return 0;
  try {
    lanbed::CheckDescription(description);
  } catch (const std::runtime_error&) {
    return 0;
  }
  ReadAsTheBedDoes(description);
  return 0;
}
