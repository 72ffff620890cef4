// CarriedPayload over the payloads linked into the program.
#include "install/carried_payloads.h"
#include "install/linked_payloads.h"
#include "protocol/ascii_case.h"

namespace quenby {

std::optional<std::span<const std::uint8_t>> CarriedPayload(std::string_view type,
                                                            std::uint16_t id) {
  for (const LinkedPayload& payload : LinkedPayloads()) {
    // The type matches in any case, as resource types do on Windows.
    if (payload.id == id && SameIgnoringCase(payload.type, type))
      return std::span<const std::uint8_t>(payload.begin, payload.end);
  }
  return std::nullopt;
}

}  // namespace quenby
