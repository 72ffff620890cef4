// quenbyctl on a hostile LAN: malformed devices, a crowd, and a device behind a stream.
#include <set>

#include "tests/net/hostile_lan.h"

namespace quenby::test {
namespace {

TEST(HostileLan, TheTableHoldsExactlyTheWellFormedDevices) {
  lanbed::LanBed bed(HostileLan("hostile"));
  json devices;
  const double seconds = SecondsOf([&] { devices = DiscoverJson(bed); });
  EXPECT_LT(seconds, 5.0);  // two interfaces of about a second each

  std::multiset<std::string> lan0;
  std::set<std::string> crowd_ips;
  for (const json& device : devices) {
    if (device["local_ip"] == "10.77.1.2") {
      lan0.insert(device["ip"].get<std::string>());
    } else {
      crowd_ips.insert(device["ip"].get<std::string>());
      const std::string name = device["name"];
      EXPECT_EQ(name.rfind("Crowd", 0), 0u) << name;
    }
  }
  EXPECT_EQ(lan0, (std::multiset<std::string>{"10.77.1.10", "10.77.1.11", "10.77.1.12"}));
  EXPECT_EQ(crowd_ips.size(), 32u);  // at most 32 datagrams are read on one interface

  // The crowd answers every request with 301 addresses: a search for an address none of them
  // has still ends within its budget.
  lanbed::CommandResult absent;
  const double search_seconds = SecondsOf([&] {
    absent = bed.RunInPc({Program("quenbyctl"), "codepage", "--device", "10.77.9.9"});
  });
  EXPECT_EQ(absent.exit_code, 3) << absent.err;
  EXPECT_LT(search_seconds, 3.0);  // 1.04 s of discovery and the process

  // The table for people masks the control bytes of the names and escapes the bytes that are not
  // UTF-8, so that it stays text; JSON escapes the first and replaces the others.
  const auto table = bed.RunInPc({Program("quenbyctl"), "discover"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  EXPECT_TRUE(NoControlBytes(table.out));
  EXPECT_NE(table.out.find(kEscapeNameShown), std::string::npos) << table.out;
  EXPECT_NE(table.out.find(kLongName), std::string::npos);
  EXPECT_EQ(table.out.find("Overlong"), std::string::npos);

  // Cut and wrong-address copies cost attempts, and the answer still comes; a crowd member
  // answers from its own address.
  for (const std::string device : {"10.77.1.10", "10.77.2.11"}) {
    const auto login = bed.RunInPc(
        {"env", "QUENBY_PASSWORD=pw-1", Program("quenbyctl"), "login", "--device", device});
    EXPECT_EQ(login.exit_code, 0) << device << ": " << login.err;
    const auto volumes = bed.RunInPc({Program("quenbyctl"), "volumes", "--device", device});
    EXPECT_EQ(volumes.out, "HDD_1\n") << device << ": " << volumes.err;
  }
}

TEST(HostileLan, StreamedDatagramsOfEveryKindNeitherHangNorAddDevices) {
  // From the start, for three seconds: other kinds, datagrams too long to read, and replies to
  // a ClientId that never asked, at 5,000 a second.
  json config = {
      {"web_page", false},
      {"hostile",
       {{"stream",
         {{"rate", 5000}, {"seconds", 3}, {"kinds", {"other", "oversized", "foreign"}}}}}}};
  lanbed::LanBed bed(Bed("hstray", 1, {PcInterface(0)}, {Device(0, 10, "Streamer", config)}));
  json devices;
  const double seconds = SecondsOf([&] { devices = DiscoverJson(bed); });
  EXPECT_LT(seconds, 4.0);
  for (const json& device : devices) EXPECT_EQ(device["ip"], "10.77.1.10");
}

class StreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamTest, EndsWithinItsCeiling) {
  const StreamCase& c = GetParam();
  lanbed::LanBed bed(StreamLan("hstream", c.device));
  std::vector<std::string> argv{"env", "QUENBY_PASSWORD=pw-1", Program("quenbyctl")};
  argv.insert(argv.end(), c.command.begin(), c.command.end());
  argv.insert(argv.end(), {"--device", "10.77.1.10"});
  lanbed::CommandResult result;
  const double seconds = SecondsOf([&] { result = bed.RunInPc(argv); });
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
  EXPECT_LT(seconds, c.bound_seconds);
}

INSTANTIATE_TEST_SUITE_P(BehindAStream, StreamTest, ::testing::ValuesIn(StreamCases()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace quenby::test
