// A device's volumes reachable from Wine as \\<device address>\<volume>: Wine resolves UNC paths
// through the prefix's dosdevices/unc folder, where each share is a link to the device's folder.
// The prefix is shared by the tests, so the links go again with the object.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/process.h"
#include "tests/gui/gui_session.h"

namespace quenby::test {

class UncShares {
 public:
  // In `prefix`, the GUI tests' own by default.
  UncShares(const lanbed::LanBed& bed, std::size_t device, const std::string& address,
            const std::filesystem::path& prefix = TestWinePrefix())
      : host_(prefix / "dosdevices/unc" / address) {
    std::filesystem::create_directories(host_);
    for (const auto& volume : std::filesystem::directory_iterator(bed.DeviceShares(device))) {
      const auto link = host_ / volume.path().filename();
      std::filesystem::remove(link);
      std::filesystem::create_directory_symlink(volume.path(), link);
    }
  }
  ~UncShares() {
    std::error_code ignored;
    std::filesystem::remove_all(host_, ignored);  // the links, not what they lead to
  }
  UncShares(const UncShares&) = delete;
  UncShares& operator=(const UncShares&) = delete;

 private:
  std::filesystem::path host_;
};

}  // namespace quenby::test
