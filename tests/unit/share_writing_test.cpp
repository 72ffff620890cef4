// The file writers' portable pieces: the SMB URLs made of the worker's parts and the write
// chunks sized to the link.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "shares/smb_url.h"
#include "shares/write_chunk.h"

namespace quenby {
namespace {

TEST(WriteChunk, CarriesAQuarterSecondOfTheLinkWithinItsBounds) {
  using std::chrono::microseconds;
  using std::chrono::milliseconds;
  const struct {
    std::size_t sent;
    std::chrono::nanoseconds took;
    std::size_t next;
  } cases[] = {
      {8 << 10, milliseconds(1000), kFirstChunk},  // 64 kbit/s: never below the first chunk
      {64 << 10, milliseconds(1000), 16 << 10},    // a slow link that the first chunk overran
      {8 << 10, microseconds(100), 32 << 10},      // a LAN: four times the last at most
      {256 << 10, milliseconds(1), kLargestChunk},
      {1 << 20, milliseconds(125), kLargestChunk},  // 8 MB/s would carry 2 MiB
      {1 << 20, milliseconds(500), 512 << 10},
      {100, std::chrono::nanoseconds(0), 32 << 10},  // no time at all: no division by it
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextChunk(c.sent, c.took), c.next) << c.sent << " bytes in " << c.took.count();
}

TEST(SmbUrl, EscapesEveryByteThatIsNotUnreserved) {
  EXPECT_EQ(UrlEscaped("HDD_1"), "HDD_1");
  EXPECT_EQ(UrlEscaped(".systemfile"), ".systemfile");
  EXPECT_EQ(UrlEscaped("unicode_map.KOI8-R"), "unicode_map.KOI8-R");
  EXPECT_EQ(UrlEscaped("a b%#?;@:"), "a%20b%25%23%3F%3B%40%3A");
  EXPECT_EQ(UrlEscaped("\xc3\xa9/\\"), "%C3%A9%2F%5C");

  const std::vector<std::string> parts{"HDD_1", "Nas_Prog", "BT", "bt"};
  EXPECT_EQ(SmbUrl("10.77.1.10", parts), "smb://10.77.1.10/HDD_1/Nas_Prog/BT/bt");
  EXPECT_EQ(SmbUrl("10.77.1.10", parts, 1), "smb://10.77.1.10/HDD_1");
  EXPECT_EQ(SharePath(parts, 3), "HDD_1/Nas_Prog/BT");
}

}  // namespace
}  // namespace quenby
