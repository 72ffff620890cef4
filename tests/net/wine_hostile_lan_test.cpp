// quenbyctl.exe under Wine on a hostile LAN, and behind a stream of datagrams.
#include <set>

#include "tests/net/hostile_lan.h"

namespace quenby::test {
namespace {

constexpr double kWineStart = 2.5;  // Wine's own start, before the program's first datagram

TEST(WineHostileLan, TheTableHoldsExactlyTheWellFormedDevices) {
  lanbed::LanBed bed(HostileLan("whostile"));
  const auto listed = RunWine(bed, "quenbyctl.exe", {"discover", "--json"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  std::set<std::string> lan0;
  int crowd = 0;
  for (const json& device : json::parse(listed.out, nullptr, false)) {
    if (device["local_ip"] == "10.77.1.2")
      lan0.insert(device["ip"].get<std::string>());
    else
      ++crowd;
  }
  EXPECT_EQ(lan0, (std::set<std::string>{"10.77.1.10", "10.77.1.11", "10.77.1.12"}));
  EXPECT_EQ(crowd, 32);

  const auto table = RunWine(bed, "quenbyctl.exe", {"discover"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  const std::string text = WithoutCarriageReturns(table.out);
  EXPECT_TRUE(NoControlBytes(text));
  EXPECT_NE(text.find("?[2J?]0;owned???"), std::string::npos) << text;
  EXPECT_EQ(text.find("Overlong"), std::string::npos);

  const auto login =
      RunWine(bed, "quenbyctl.exe", {"login", "--device", "10.77.1.10"}, {"QUENBY_PASSWORD=pw-1"});
  EXPECT_EQ(login.exit_code, 0) << login.err;

  // --all lists the whole crowd of 301, the well-formed devices of LAN 0 beside it.
  const auto all = RunWine(bed, "quenbyctl.exe", {"discover", "--all", "--json"});
  ASSERT_EQ(all.exit_code, 0) << all.err;
  std::set<std::string> ips;
  for (const json& device : json::parse(all.out, nullptr, false))
    ips.insert(device["ip"].get<std::string>());
  EXPECT_EQ(ips.size(), 3u + 301u);
  StopWine(bed);
}

class WineStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(WineStreamTest, EndsWithinItsCeiling) {
  const StreamCase& c = GetParam();
  lanbed::LanBed bed(StreamLan("wstream", c.device));
  std::vector<std::string> arguments = c.command;
  arguments.insert(arguments.end(), {"--device", "10.77.1.10"});
  lanbed::CommandResult result;
  const double seconds = SecondsOf(
      [&] { result = RunWine(bed, "quenbyctl.exe", arguments, {"QUENBY_PASSWORD=pw-1"}); });
  // Under Wine every read costs the program more than the stream's 200 microseconds between
  // datagrams: the socket's queue fills, and an answer may be lost on its way in. Then the
  // query ends unanswered, within its ceiling all the same.
  if (c.exit_code == 0)
    EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1) << result.err;
  else
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
  EXPECT_LT(seconds, c.bound_seconds + kWineStart);
  StopWine(bed);
}

INSTANTIATE_TEST_SUITE_P(BehindAStream, WineStreamTest, ::testing::ValuesIn(StreamCases()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace quenby::test
