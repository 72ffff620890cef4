// The payloads of a program without resources: the payloads' files linked in as read-only data,
// one row each, made by the payloads' generator.
#pragma once

#include <cstdint>
#include <span>

namespace quenby {

struct LinkedPayload {
  const char* type;  // as the resource script names it: "CODEPAGE" or "BT"
  std::uint16_t id;
  const std::uint8_t* begin;
  const std::uint8_t* end;
};

// Every payload the program carries, in id order.
std::span<const LinkedPayload> LinkedPayloads();

}  // namespace quenby
