// Disk status and BitTorrent support answers read as numbers.
#include <gtest/gtest.h>

#include "install/device_status.h"

namespace quenby {
namespace {

TEST(DeviceStatus, ReadsTheLeadingDecimalNumber) {
  const std::pair<const char*, int> cases[] = {
      {"3", 3},  {"5", 5},  {"12", 12}, {"3x", 3}, {"03", 3},           {"", 0},
      {"x3", 0}, {" 3", 0}, {"-1", 0},  {"+2", 0}, {"99999999999", -1},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(StatusNumber(text), number) << text;
}

}  // namespace
}  // namespace quenby
