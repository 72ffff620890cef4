// The hostile device's behaviours: its config block, the spoiled copies of its replies, its
// crowd and its bounded stream.
#include "emulator/hostile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "emulator/config.h"
#include "emulator/crowd_plan.h"
#include "emulator/responder.h"
#include "protocol/message.h"
#include "tests/unit/emulator_fixture.h"

namespace nasemu {
namespace {

using namespace nasemu::testing;
using namespace std::chrono_literals;

quenby::Datagram AsDatagram(const std::vector<std::uint8_t>& bytes) {
  quenby::Datagram datagram;
  std::copy(bytes.begin(), bytes.end(), datagram.bytes.begin());
  datagram.length = bytes.size();
  return datagram;
}

TEST(HostileConfig, ReadsItsBlockAndRefusesWhatItCannotUse) {
  const DeviceConfig read = ParseConfig(
      With(With(kMinimal, "name_hex", "1b5b326aff"), "hostile",
           {{"stream", {{"rate", 5000}, {"seconds", 3}, {"kinds", {"other", "oversized"}}}},
            {"truncated_replies", true},
            {"wrong_address", "10.0.0.99"},
            {"overlong_name", true},
            {"crowd", 300}})
          .dump());
  EXPECT_EQ(read.name, "\x1b[2j\xff");
  EXPECT_EQ(read.hostile.stream.rate, 5000);
  EXPECT_EQ(read.hostile.stream.count, 15000);
  EXPECT_EQ(read.hostile.stream.kinds.size(), 2u);
  EXPECT_TRUE(read.hostile.truncated_replies);
  EXPECT_EQ(read.hostile.wrong_address, "10.0.0.99");
  EXPECT_EQ(read.hostile.crowd, 300);
  EXPECT_EQ(ParseConfig(kMinimal.dump()).hostile.stream.rate, 0);  // nothing unless asked

  const std::pair<json, std::string> refused[] = {
      {{{"stream", {{"rate", 0}}}}, "hostile.stream.rate"},
      {{{"stream", {{"seconds", 601}}}}, "hostile.stream.seconds"},
      {{{"stream", {{"count", 0}}}}, "hostile.stream.count"},
      {{{"stream", {{"kinds", {"loud"}}}}}, "hostile.stream.kinds"},
      {{{"stream", {{"burst", 1}}}}, "hostile.stream.burst"},
      {{{"wrong_address", "10.0.0"}}, "hostile.wrong_address"},
      {{{"crowd", 1001}}, "hostile.crowd"},
      {{{"loud", true}}, "hostile.loud"},
  };
  for (const auto& [block, field] : refused)
    EXPECT_NE(ConfigErrorOf(With(kMinimal, "hostile", block).dump()).find("'" + field + "'"),
              std::string::npos)
        << block.dump();
  EXPECT_NE(ConfigErrorOf(With(kMinimal, "name_hex", "1g").dump()).find("name_hex"),
            std::string::npos);
}

TEST(HostileConfig, StreamDefaultsStayWithinTheirBounds) {
  struct Case {
    json stream;
    int rate, seconds;
    long count;
  } cases[] = {
      {json::object(), 1000, 5, 5000},
      {{{"rate", 200000}, {"seconds", 600}}, 200000, 600, 100000000},  // not 120,000,000
      {{{"rate", 10}, {"seconds", 2}, {"count", 7}}, 10, 2, 7},
  };
  for (const Case& c : cases) {
    const StrayStream read =
        ParseConfig(With(kMinimal, "hostile", {{"stream", c.stream}}).dump()).hostile.stream;
    EXPECT_EQ(read.rate, c.rate) << c.stream.dump();
    EXPECT_EQ(read.seconds, c.seconds) << c.stream.dump();
    EXPECT_EQ(read.count, c.count) << c.stream.dump();
  }
}

TEST(HostileReplies, SpoiledCopiesNeverPassForTheReply) {
  HostileConfig hostile;
  hostile.truncated_replies = true;
  hostile.wrong_address = "10.0.0.99";
  Responder device(ParseConfig(kMinimal.dump()));
  const quenby::ClientId client{1, 2, 3, 4, 5, 6};
  quenby::RequestBuffer discover{};
  const std::size_t length = quenby::BuildDiscover(discover, client);
  const auto reply = device.Handle(std::span(discover.data(), length), {}).datagrams.at(0).bytes;

  const auto sent = HostileReplies(reply, hostile);
  ASSERT_EQ(sent.size(), 8u);  // seven cuts, then the reply itself
  EXPECT_EQ(sent.back(), reply);
  for (std::size_t i = 0; i + 1 < sent.size(); ++i) {
    EXPECT_LT(sent[i].size(), reply.size());
    EXPECT_FALSE(quenby::ReadDiscoveryReply(AsDatagram(sent[i]))) << "cut at " << sent[i].size();
  }

  // A query answer: four cuts that never hold the whole address, then one from a wrong address.
  auto answer = reply;
  answer.resize(28);
  answer[0] = static_cast<std::uint8_t>(quenby::MessageKind::QueryReply);
  const auto spoiled = HostileReplies(answer, hostile);
  ASSERT_EQ(spoiled.size(), 6u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NE(quenby::ReplyAddressText(AsDatagram(spoiled[i])), "10.0.0.5");
  EXPECT_EQ(quenby::ReplyAddressText(AsDatagram(spoiled[4])), "10.0.0.99");
  EXPECT_EQ(spoiled[5], answer);

  HostileConfig overlong;
  overlong.overlong_name = true;
  const auto malformed = HostileReplies(reply, overlong);
  ASSERT_EQ(malformed.size(), 1u);
  EXPECT_EQ(malformed[0].size(), reply.size());
  EXPECT_FALSE(quenby::ReadDiscoveryReply(AsDatagram(malformed[0])));
}

TEST(HostileCrowd, EachMemberHasItsOwnAddressIdAndName) {
  const DeviceConfig device =
      ParseConfig(With(kMinimal, "hostile", {{"crowd", 300}, {"truncated_replies", true}}).dump());
  const auto crowd = CrowdOf(device);
  ASSERT_EQ(crowd.size(), 300u);
  EXPECT_EQ(crowd[0].ip, "10.0.0.6");
  EXPECT_EQ(crowd[299].ip, "10.0.1.49");  // past the end of the last byte
  EXPECT_EQ(crowd[299].name, "Archive-300");
  std::set<std::array<std::uint8_t, 6>> ids{device.device_id};
  for (const DeviceConfig& member : crowd) {
    ids.insert(member.device_id);
    EXPECT_FALSE(member.hostile.truncated_replies);  // the crowd only answers
  }
  EXPECT_EQ(ids.size(), 301u);  // none is the device's own
  // Not the device's id with its last bytes replaced: that is another device's on the LAN.
  EXPECT_EQ(crowd[0].device_id, (DeviceId{0x02, 0x14, 0xfd, 0x2a, 0x3b, 0x4d}));
  EXPECT_EQ(CrowdMemberId({0, 0xff, 0xff, 0xff, 0xff, 0xff}, 2), (DeviceId{0x02, 0, 0, 0, 0, 1}));
}

TEST(HostileCrowd, SkipsNetworkAndBroadcastAddressesAndRefusesWhatCannotBe) {
  const auto at = [](const std::string& ip, const std::string& netmask, int crowd) {
    json config = With(With(kMinimal, "ip", ip), "netmask", netmask);
    return With(config, "hostile", {{"crowd", crowd}});
  };
  const auto crowd = CrowdOf(ParseConfig(at("10.77.2.253", "255.255.255.0", 3).dump()));
  ASSERT_EQ(crowd.size(), 3u);
  EXPECT_EQ(crowd[0].ip, "10.77.2.254");
  EXPECT_EQ(crowd[1].ip, "10.77.3.1");  // not .255 nor the next .0
  EXPECT_EQ(crowd[2].ip, "10.77.3.2");
  // A /31 has neither address to skip.
  EXPECT_EQ(CrowdOf(ParseConfig(at("10.0.0.0", "255.255.255.254", 2).dump()))[1].ip, "10.0.0.2");
  EXPECT_EQ(CrowdOf(ParseConfig(at("223.255.255.252", "255.255.255.254", 3).dump())).back().ip,
            "223.255.255.255");

  // Past the last unicast address a crowd would wrap to 0.0.0.x.
  for (const json& config :
       {at("223.255.255.252", "255.255.255.254", 4), at("223.255.255.250", "255.255.255.0", 5)})
    EXPECT_NE(ConfigErrorOf(config.dump()).find("'hostile.crowd'"), std::string::npos)
        << config.dump();
}

TEST(HostileStream, KeepsItsRateAndEndsByTimeOrCount) {
  StrayStream stream{.rate = 1000, .seconds = 2, .count = 1500, .kinds = {}};
  stream.kinds = {StrayKind::Other, StrayKind::Oversized, StrayKind::Foreign};
  const auto start = StrayStreamSender::Clock::now();
  StrayStreamSender sender(stream, start);
  EXPECT_TRUE(sender.Running(start));
  const auto first = sender.TakeDue(start + 10ms);
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0].size(), 28u);
  EXPECT_NE(first[0][0], 2);
  EXPECT_GT(first[1].size(), 4096u);
  EXPECT_EQ(first[2][0], static_cast<std::uint8_t>(quenby::MessageKind::DiscoverReply));
  EXPECT_EQ(first[5][0], static_cast<std::uint8_t>(quenby::MessageKind::QueryReply));
  EXPECT_TRUE(sender.TakeDue(start + 10ms).empty());     // nothing twice
  EXPECT_EQ(sender.TakeDue(start + 10s).size(), 1490u);  // the count ends it
  EXPECT_FALSE(sender.Running(start + 1600ms));

  StrayStream waiting{.rate = 1000, .seconds = 1, .count = 5000, .kinds = {StrayKind::Other}};
  waiting.from_query = true;
  StrayStreamSender on_query(waiting, start);
  const std::vector<std::uint8_t> discover{1, 2, 3}, query{3, 2, 1};
  on_query.Received(discover, start + 1s);
  EXPECT_TRUE(on_query.TakeDue(start + 2s).empty());
  on_query.Received(query, start + 2s);
  EXPECT_TRUE(on_query.Running(start + 2s));
  EXPECT_EQ(on_query.TakeDue(start + 2500ms).size(), 500u);

  StrayStreamSender timed({.rate = 1000, .seconds = 1, .count = 5000, .kinds = {StrayKind::Other}},
                          start);
  EXPECT_EQ(timed.TakeDue(start + 1h).size(), 1000u);  // the time ends it
  EXPECT_FALSE(timed.Running(start + 1s));
}

}  // namespace
}  // namespace nasemu
