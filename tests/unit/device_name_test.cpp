// `--device NAME`: which texts are addresses, and which device a name chooses.
#include "cli/run/device_name.h"

#include <gtest/gtest.h>

namespace quenby::testing {
namespace {

TEST(DeviceName, AddressShapedTextsStayAddresses) {
  // Checked, and refused when mistyped, as addresses: never looked up as a name.
  for (const char* text : {"10.77.1.10", "10.77.1.010", "1.2.3.4.5", "10.1", "300.1.1.1", "12",
                           "10..1", ".", "0x7f.1", "10.0.0.1 "})
    EXPECT_TRUE(LooksLikeAddress(text)) << text;
  for (const char* text : {"NAS-A", "Archive", "10.0.0.1x", "1st floor", "nas.local", "x10.0.0.1"})
    EXPECT_FALSE(LooksLikeAddress(text)) << text;
}

DeviceRecord Named(std::string name, std::string ip) {
  DeviceRecord record;
  record.name = std::move(name);
  record.ip = std::move(ip);
  return record;
}

TEST(DeviceName, ANameChoosesOneDeviceExactly) {
  DeviceTable devices;
  for (const auto& [name, ip] : {std::pair{"Archive", "10.0.0.5"},
                                 {"Backup", "10.0.0.6"},
                                 {"backup", "10.0.0.7"},
                                 {"Twin", "10.0.0.8"},
                                 {"Twin", "10.0.1.8"},
                                 {"Arch", "10.0.0.9"}})
    devices.Append(Named(name, ip));
  struct Case {
    const char* name;
    int status;
    std::string ip;
    std::string error;
  } cases[] = {
      {"Archive", 0, "10.0.0.5", ""},
      {"Backup", 0, "10.0.0.6", ""},  // case counts
      {"backup", 0, "10.0.0.7", ""},
      {"Arch", 0, "10.0.0.9", ""},  // not a prefix of Archive's
      {"Twin", 2, "",
       "devices at several addresses are named 'Twin': 10.0.0.8, 10.0.1.8; choose one with "
       "--device ADDRESS"},
      {"Archiv", 3, "", "no device named 'Archiv' answered discovery"},
      // Quoted, so that the blank shows.
      {"Archive ", 3, "", "no device named 'Archive ' answered discovery"},
      // A name that another case matches is no match, and the message says which it missed.
      {"archive", 3, "",
       "no device named 'archive' answered discovery; 'Archive' at 10.0.0.5 differs only in "
       "case (names match exactly)"},
      {"BACKUP", 3, "",
       "no device named 'BACKUP' answered discovery; 'Backup' at 10.0.0.6, 'backup' at "
       "10.0.0.7 differ only in case (names match exactly)"},
      {"ARCHIVE ", 3, "", "no device named 'ARCHIVE ' answered discovery"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NamedDevice chosen = ChooseNamedDevice(devices, c.name);
    EXPECT_EQ(chosen.status, c.status);
    EXPECT_EQ(chosen.ip, c.ip);
    EXPECT_EQ(chosen.error, c.error);
  }
}

}  // namespace
}  // namespace quenby::testing
