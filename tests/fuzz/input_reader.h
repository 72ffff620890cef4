// Takes a fuzz input apart into the pieces a target needs: bytes read past the end are zero.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quenby::fuzzing {

class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}

  bool empty() const { return rest_.empty(); }
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const std::uint8_t byte = rest_.front();
    rest_ = rest_.subspan(1);
    return byte;
  }
  // A piece of at most `limit` bytes whose length the input gives in two bytes.
  std::span<const std::uint8_t> Piece(std::size_t limit) {
    std::size_t length = Byte();
    length |= std::size_t{Byte()} << 8;
    length = std::min({length, limit, rest_.size()});
    const auto piece = rest_.first(length);
    rest_ = rest_.subspan(length);
    return piece;
  }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace quenby::fuzzing
