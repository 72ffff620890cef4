// CarriedPayload over the payloads linked into the program.
#include <algorithm>
#include <cctype>

#include "install/carried_payloads.h"
#include "install/linked_payloads.h"

namespace quenby {
namespace {

// Resource type names match in any case, as on Windows.
bool SameType(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::optional<std::span<const std::uint8_t>> CarriedPayload(std::string_view type,
                                                            std::uint16_t id) {
  for (const LinkedPayload& payload : LinkedPayloads()) {
    if (payload.id == id && SameType(payload.type, type))
      return std::span<const std::uint8_t>(payload.begin, payload.end);
  }
  return std::nullopt;
}

}  // namespace quenby
