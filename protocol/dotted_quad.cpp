#include "protocol/dotted_quad.h"

#include <array>
#include <cstring>

namespace quenby {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDecimal(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (IsDecimal(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t ParseDottedQuad(std::string_view text, std::uint32_t* address) {
  text = text.substr(0, text.find('\0'));  // a C text ends at its first zero byte
  std::array<std::uint32_t, 3> stored{};
  std::size_t count = 0;
  std::size_t at = 0;
  const auto peek = [&](std::size_t offset = 0) {
    return at + offset < text.size() ? text[at + offset] : '\0';
  };
  std::uint32_t last = 0;
  for (;;) {
    std::uint32_t base = 10;
    if (peek() == '0') {
      if (peek(1) == 'x' || peek(1) == 'X') {
        base = 16;
        at += 2;
      } else {
        base = 8;
        at += 1;
      }
    }
    // 32-bit unsigned arithmetic wraps as the classic parser's does; in base 8 the digits 8
    // and 9 are taken all the same.
    std::uint32_t value = 0;
    for (;; ++at) {
      const char c = peek();
      if (IsDecimal(c)) {
        value = value * base + static_cast<std::uint32_t>(c - '0');
      } else if (base == 16 && HexValue(c) >= 0) {
        value = value * 16 + static_cast<std::uint32_t>(HexValue(c));
      } else {
        break;
      }
    }
    if (peek() == '.') {
      if (count == stored.size() || value > 255) return 0;
      stored[count++] = value;
      ++at;
      continue;
    }
    last = value;
    break;
  }
  for (; at < text.size(); ++at)
    if (!IsSpace(text[at])) return 0;

  std::uint32_t host_order = 0;
  switch (count) {
    case 0:
      host_order = last;
      break;
    case 1:
      if (last > 0xFFFFFF) return 0;
      host_order = stored[0] << 24 | last;
      break;
    case 2:
      if (last > 0xFFFF) return 0;
      host_order = stored[0] << 24 | stored[1] << 16 | last;
      break;
    default:
      if (last > 0xFF) return 0;
      host_order = stored[0] << 24 | stored[1] << 16 | stored[2] << 8 | last;
      break;
  }
  if (address != nullptr) {
    const std::array<std::uint8_t, 4> bytes{
        static_cast<std::uint8_t>(host_order >> 24), static_cast<std::uint8_t>(host_order >> 16),
        static_cast<std::uint8_t>(host_order >> 8), static_cast<std::uint8_t>(host_order)};
    std::memcpy(address, bytes.data(), bytes.size());
  }
  return 1;
}

std::optional<std::array<std::uint8_t, 4>> DottedQuadBytes(std::string_view text) {
  std::uint32_t address = 0;
  if (ParseDottedQuad(text, &address) == 0) return std::nullopt;
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &address, bytes.size());
  return bytes;
}

std::uint32_t HostOrder(const std::array<std::uint8_t, 4>& bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::uint32_t HostOrder(std::string_view text) {
  const auto bytes = DottedQuadBytes(text);
  return bytes ? HostOrder(*bytes) : 0;
}

}  // namespace quenby
