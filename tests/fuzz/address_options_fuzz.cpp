// The addresses a user types on the command line: whatever is accepted is exactly the strict
// form and is sent as typed; whatever is refused says why and sends nothing.
#include <string>

#include "cli/options/address_options.h"
#include "protocol/message.h"
#include "protocol/typed_address.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto bytes = ParseTypedAddress(text);
  if (bytes) FUZZ_CHECK(AddressText(*bytes) == text);
  for (const auto check :
       {CheckDeviceOption, CheckIpOption, CheckNetmaskOption, CheckGatewayOption}) {
    const CheckedAddress checked = check(text);
    FUZZ_CHECK(checked.text.empty() != checked.error.empty() ||
               (check == CheckGatewayOption && text == "none" && checked.error.empty()));
    if (checked.error.empty() && !checked.text.empty()) FUZZ_CHECK(bytes && checked.text == text);
    if (!checked.error.empty()) FUZZ_CHECK(checked.error.rfind("--", 0) == 0);
  }
  return 0;
}
