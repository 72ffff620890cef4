// Splitting a volumes answer into the volume list, and the device table's own rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/device_table.h"

namespace quenby::testing {
namespace {

std::vector<std::string> Names(const VolumeList& list) {
  std::vector<std::string> names;
  for (const VolumeEntry& entry : list.entries()) names.push_back(entry.name);
  return names;
}

TEST(VolumeListFill, SplitsAtColons) {
  const std::string longest(131, 'L');
  const std::string too_long(132, 'T');
  struct Case {
    std::string text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"HDD_1:HDD_a", {"HDD_1", "HDD_a"}},
      {"HDD_1::HDD_a", {"HDD_1", "HDD_a"}},
      {":HDD_1:HDD_a:", {"HDD_1", "HDD_a"}},
      {":::", {}},
      {"", {}},
      {"HDD_1", {"HDD_1"}},
      {"HDD_1:HDD_a:HDD_1", {"HDD_1", "HDD_a"}},
      {"hdd_1:HDD_1", {"hdd_1", "HDD_1"}},
      {"USB Disk:HDD_1", {"USB Disk", "HDD_1"}},
      // A cut name would name a share that does not exist: the long one is refused.
      {longest + ":" + too_long + ":HDD_1", {longest, "HDD_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    VolumeList list;
    list.Fill(c.text);
    EXPECT_EQ(Names(list), c.names);
    EXPECT_EQ(list.count(), static_cast<int>(c.names.size()));
  }
}

TEST(VolumeListFill, KeepsWhatTheListAlreadyHolds) {
  VolumeList list;
  list.Fill("HDD_1");
  list.Fill("HDD_a:HDD_1");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"HDD_1", "HDD_a"}));
  list.Clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(list.Contains("HDD_1"));
}

TEST(VolumeListFill, RemembersTheNamesTooWideOnce) {
  const std::string wide(kVolumeNameMax + 1, 'w');
  VolumeList list;
  list.Fill(wide + ":HDD_1:" + wide + ":" + std::string(kVolumeNameMax, 'k'));
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.left_out(), std::vector<std::string>{wide});
  list.Clear();
  EXPECT_TRUE(list.left_out().empty());
}

TEST(DeviceTable, FindsOnlyTheExactAddress) {
  DeviceTable devices;
  for (const char* ip : {"10.0.0.20", "10.0.0.2"}) {
    DeviceRecord record;
    record.name = ip;
    record.ip = ip;
    devices.Append(record);
  }
  ASSERT_NE(devices.FindByIp("10.0.0.2"), nullptr);
  EXPECT_EQ(devices.FindByIp("10.0.0.2")->name, "10.0.0.2");
  EXPECT_FALSE(devices.ContainsIp("10.0.0.200"));
  EXPECT_FALSE(devices.ContainsIp(""));
  devices.Clear();
  EXPECT_EQ(devices.count(), 0);
  EXPECT_FALSE(devices.ContainsIp("10.0.0.20"));
}

TEST(DeviceTable, AChosenDeviceTakesItsAddressFromTheOneListedFirst) {
  // X answered first for 10.0.0.5; N, of another id at that address, is the device named.
  const auto record = [](const char* name, std::uint8_t id, int iface) {
    DeviceRecord made;
    made.name = name;
    made.ip = "10.0.0.5";
    made.key.device_id = {0, 0, 0, 0, 0, id};
    made.iface = iface;
    return made;
  };
  DeviceTable devices;
  devices.Append(record("X", 1, 0));
  devices.NoteLeftOut(record("N", 2, 1));
  devices.ChooseForIp(record("N", 2, 1));
  ASSERT_EQ(devices.count(), 1);
  EXPECT_EQ(devices.FindByIp("10.0.0.5")->name, "N");
  EXPECT_EQ(devices.FindByIp("10.0.0.5")->iface, 1);
  ASSERT_EQ(devices.left_out().size(), 1u);
  EXPECT_EQ(devices.left_out().front().name, "X");
  // The device already listed stays as it is; one for an address not listed is added.
  devices.ChooseForIp(record("N", 2, 3));
  EXPECT_EQ(devices.FindByIp("10.0.0.5")->iface, 1);
  DeviceRecord other = record("O", 3, 0);
  other.ip = "10.0.0.6";
  devices.ChooseForIp(other);
  EXPECT_EQ(devices.count(), 2);
}

}  // namespace
}  // namespace quenby::testing
