// The emulated device's readers of a request, and what it answers to one.
#include "emulator/requests.h"
#include "emulator/responder.h"
#include "tests/fuzz/fuzz_check.h"

using namespace nasemu;

namespace {

bool IsAddress(const std::string& text) {
  return text.find('\0') == std::string::npos && IsIPv4(text);
}

DeviceConfig Device() {
  return ParseConfig(R"({"device_id": "0014fd2a3b4c", "ip": "10.0.0.5", "netmask": "255.0.0.0",
    "name": "Archive", "discovery": ["plain", "extended"], "volumes": "HDD_1:HDD_2",
    "workgroup": "HOME", "dhcp_pool": ["10.0.0.7"],
    "extra_datagrams": [{"hex": "0400000000000000000000", "echo": true}]})");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> datagram(data, size);
  if (const auto set = ReadSetRequest(datagram)) {
    FUZZ_CHECK(size >= kSetValueOffset && set->value.size() <= size - kSetValueOffset);
    FUZZ_CHECK(set->value.size() == GetU32(datagram, kSetLengthOffset));
    for (const std::string* text : {&set->netmask, &set->gateway})
      FUZZ_CHECK(text->size() <= kAddressFieldWidth && text->find('\0') == std::string::npos);
  }
  if (const auto password = PasswordBytes(datagram))
    FUZZ_CHECK(password->begin >= kQueryValueOffset + 2 && password->begin <= password->end &&
               password->end <= size);

  static const DeviceConfig config = Device();
  Responder responder(config);
  const Response response = responder.Handle(datagram, {"10.0.0.9", 13579});
  if (response.move) {
    FUZZ_CHECK(IsAddress(response.move->ip) && PrefixLength(response.move->netmask));
    FUZZ_CHECK(response.move->gateway.empty() || IsAddress(response.move->gateway));
  }
  for (const Outgoing& out : response.datagrams)
    FUZZ_CHECK(out.bytes.size() <= quenby::kBufferSize);
  return 0;
}
