// VolumeList::Fill on any answer text.
#include <set>
#include <string_view>

#include "protocol/device_table.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  VolumeList volumes;
  volumes.Fill(text);

  std::set<std::string_view> names;
  for (const VolumeEntry& entry : volumes.entries()) {
    FUZZ_CHECK(!entry.name.empty() && entry.name.size() <= kVolumeNameMax);
    FUZZ_CHECK(entry.name.find(':') == std::string::npos);
    FUZZ_CHECK(text.find(entry.name) != std::string_view::npos);
    FUZZ_CHECK(names.insert(entry.name).second);  // no name twice
  }
  // Every piece that fits an entry is in the list.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find(':', start), text.size());
    const std::string_view piece = text.substr(start, end - start);
    if (!piece.empty() && piece.size() <= kVolumeNameMax) FUZZ_CHECK(volumes.Contains(piece));
    start = end + 1;
  }
  return 0;
}
