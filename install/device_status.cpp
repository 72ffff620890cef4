#include "install/device_status.h"

#include <charconv>

namespace quenby {

int StatusNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end == text.data()) return 0;  // no digit first (a sign is not a digit)
  if (error == std::errc::result_out_of_range) return -1;
  return value < 0 ? 0 : value;
}

}  // namespace quenby
