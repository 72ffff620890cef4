// ParseDottedQuad on any text: it agrees with itself, with its byte form, and with the C
// library on plain dotted decimal addresses.
#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "protocol/dotted_quad.h"
#include "protocol/message.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quenby;

namespace {

// Four decimal numbers without leading zeros, each at most 255: the form both readers share.
bool IsPlainDottedDecimal(std::string_view text) {
  int numbers = 0;
  for (std::size_t start = 0;; ++numbers) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view number = text.substr(start, dot - start);
    if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0') ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(std::string(number)) > 255)
      return false;
    if (dot == text.size()) return numbers == 3;
    start = dot + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::uint32_t kUntouched = 0xA5A5A5A5;
  std::uint32_t address = kUntouched;
  const std::int32_t result = ParseDottedQuad(text, &address);
  FUZZ_CHECK(result == 0 || result == 1);
  FUZZ_CHECK(ParseDottedQuad(text) == result);
  const auto bytes = DottedQuadBytes(text);
  FUZZ_CHECK(bytes.has_value() == (result == 1));
  if (result == 0) {
    FUZZ_CHECK(address == kUntouched);
  } else {
    std::array<std::uint8_t, 4> stored{};
    std::memcpy(stored.data(), &address, 4);
    FUZZ_CHECK(stored == *bytes);
    // The address written out reads back as itself.
    const std::string written = AddressText(*bytes);
    FUZZ_CHECK(written.size() <= kAddressTextMax && DottedQuadBytes(written) == bytes);
  }
  if (IsPlainDottedDecimal(text)) {
    in_addr library{};
    FUZZ_CHECK(inet_pton(AF_INET, std::string(text).c_str(), &library) == 1);
    FUZZ_CHECK(result == 1 && library.s_addr == address);
  }
  return 0;
}
