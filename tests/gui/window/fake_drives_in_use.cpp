// The window's test build: drive letters come from the JSON table that QUENBY_FAKE_DRIVES names
// (every letter free when it is not set), since Wine maps no network drives.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/process_state.h"
#include "host/fake_network_drives.h"

namespace quenby {

NetworkDrives& NetworkDrivesInUse() {
  static FakeNetworkDrives drives = [] {
    const char* path = std::getenv("QUENBY_FAKE_DRIVES");
    if (!path || !*path) return FakeNetworkDrives{};
    std::string error;
    auto loaded = LoadFakeNetworkDrives(path, error);
    if (!loaded) {
      std::fprintf(stderr, "QUENBY_FAKE_DRIVES: %s\n", error.c_str());
      std::exit(3);
    }
    return *std::move(loaded);
  }();
  return drives;
}

}  // namespace quenby
