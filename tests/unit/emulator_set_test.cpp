// What the emulated device records and does for each Set: its state, its moves and the
// replies that come with them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "emulator/log_lines.h"
#include "emulator/responder.h"
#include "tests/unit/emulator_fixture.h"
#include "tests/unit/reply_bytes.h"

namespace nasemu {
namespace {

using namespace nasemu::testing;

// The address at bytes 17 to 20 of a reply.
std::string FromAddress(const Outgoing& reply) {
  return quenby::ReplyAddressText(quenby::testing::AsDatagram(reply.bytes));
}

TEST_F(ResponderTest, EverySetIsRecordedWithItsFields) {
  struct Case {
    SubCode subcode;
    std::string value, netmask, gateway;
    json field;
  };
  const Case cases[] = {
      {SubCode::SetParam5, "1", "255.255.255.0", "10.0.0.1", "param5"},
      {SubCode::SetWorkgroup, "OFFICE", "", "", "workgroup"},
      {SubCode::SetCodepage, "850", "", "", "codepage"},
      {SubCode::SetAccessMode, std::string("r\0w", 3), "", "", "access_mode"},
      {SubCode::SendControl, "reboot", "", "", "control"},
      {SubCode::NotifyAddOn, "", "", "", "addon"},
      // A 16-byte text without its zero byte is taken whole.
      {SubCode::SetParam5, "2", "255.255.255.255x", "0123456789abcdef", "param5"},
      {SubCode::QueryVolumes, "x", "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.subcode));
    Responder device = Device();
    const Response response =
        device.Handle(Set(own_key, c.subcode, c.value, c.netmask, c.gateway), from);
    ASSERT_TRUE(response.set);
    EXPECT_EQ(json::parse(SetLine(*response.set)), (json{{"subcode", c.subcode},
                                                         {"field", c.field},
                                                         {"value", c.value},
                                                         {"netmask", c.netmask},
                                                         {"gateway", c.gateway}}));
    EXPECT_FALSE(response.move);
    ASSERT_EQ(response.datagrams.size(), 1u);
    EXPECT_EQ(response.datagrams[0].bytes[0], 6);
    EXPECT_TRUE(
        quenby::CheckEcho(quenby::testing::AsDatagram(response.datagrams[0].bytes), client));
    EXPECT_EQ(FromAddress(response.datagrams[0]), "10.0.0.5");
  }
}

TEST(SetLine, TextsThatAreNotUtf8) {
  SetRequest set{7, "255.\xff", "", "HOME\xc3"};
  const json line = json::parse(SetLine(set));
  EXPECT_EQ(line["value"], "HOME\xef\xbf\xbd");
  EXPECT_EQ(line["netmask"], "255.\xef\xbf\xbd");
  EXPECT_EQ(SetLine(set).find('\n'), std::string::npos);
}

TEST_F(ResponderTest, SetsThatAreNotForItOrCutShort) {
  Responder device = Device();
  Bytes short_set = Set(own_key, SubCode::SetParam5, "");
  short_set.pop_back();
  Bytes long_value = Set(own_key, SubCode::SetParam5, "abc");
  long_value[56] = 4;
  const std::pair<std::string, Bytes> ignored[] = {
      {"another device's key", Set(KeyAt({10, 0, 0, 6}), SubCode::SetParam5, "1")},
      {"cut before its value length", short_set},
      {"a value length past the end", long_value},
  };
  for (const auto& [name, bytes] : ignored) {
    SCOPED_TRACE(name);
    const Response response = device.Handle(bytes, from);
    EXPECT_FALSE(response.set);
    EXPECT_TRUE(response.datagrams.empty());
  }
}

TEST_F(ResponderTest, WorkgroupAndCodepageSetsChangeTheAnswers) {
  Responder device =
      Device({{"workgroup", {{"value", "HOME"}, {"reply", "late"}, {"delay_ms", 100}}}});
  device.Handle(Set(own_key, SubCode::SetWorkgroup, "OFFICE"), from);
  device.Handle(Set(own_key, SubCode::SetCodepage, "850"), from);
  device.Handle(Set(own_key, SubCode::SetParam5, "9"), from);

  EXPECT_EQ(Answer(device, own_key, SubCode::QueryCodepage), "850");
  const auto workgroup = device.Handle(Query(own_key, SubCode::QueryWorkgroup), from).datagrams;
  ASSERT_EQ(workgroup.size(), 1u);
  EXPECT_EQ(quenby::ReplyValueText(quenby::testing::AsDatagram(workgroup[0].bytes)), "OFFICE");
  EXPECT_EQ(workgroup[0].delay_ms, 100);  // a new value, the same way of answering
}

TEST_F(ResponderTest, StaticAddressMoves) {
  struct Case {
    std::string static_move;
    bool moves;
    std::optional<std::string> reply_from;
  };
  const Case cases[] = {
      {"new", true, "10.0.0.7"},
      {"old", false, "10.0.0.5"},
      {"silent", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.static_move);
    Responder device = Device({{"static_move", c.static_move}, {"dhcp", true}});
    const Response response = device.Handle(
        Set(own_key, SubCode::SetStaticAddress, "10.0.0.7", "255.255.0.0", "10.0.0.1"), from);
    ASSERT_TRUE(response.set);
    EXPECT_EQ(response.set->value, "10.0.0.7");
    ASSERT_EQ(response.datagrams.size(), c.reply_from ? 1u : 0u);
    if (c.reply_from) {
      EXPECT_EQ(response.datagrams[0].bytes[0], 6);
      EXPECT_EQ(FromAddress(response.datagrams[0]), *c.reply_from);
    }
    ASSERT_EQ(response.move.has_value(), c.moves);
    if (!c.moves) {
      EXPECT_EQ(Discovered(device).ip, "10.0.0.5");
      continue;
    }
    EXPECT_EQ(response.move->old_ip, "10.0.0.5");
    EXPECT_EQ(response.move->ip, "10.0.0.7");
    EXPECT_EQ(response.move->netmask, "255.255.0.0");
    EXPECT_EQ(response.move->gateway, "10.0.0.1");
    EXPECT_FALSE(response.move->dhcp);
    device.Moved(*response.move);
    const quenby::DiscoveryReply discovered = Discovered(device);
    EXPECT_EQ(discovered.ip, "10.0.0.7");
    EXPECT_EQ(discovered.netmask, "255.255.0.0");
    EXPECT_EQ(discovered.gateway, "10.0.0.1");
    EXPECT_EQ(discovered.dhcp, '0');
  }
}

// Until nasemu reports the move made, the device stays where it is; afterwards it is only at
// its new address.
TEST_F(ResponderTest, AfterAMoveOnlyTheNewKeyIsItsOwn) {
  Responder device = Device({{"volumes", "HDD_1"}, {"dhcp", true}, {"gateway", "10.0.0.1"}});
  const auto move = device.Handle(Set(own_key, SubCode::SetStaticAddress, "10.0.0.7"), from).move;
  ASSERT_TRUE(move);
  EXPECT_EQ(move->netmask, "255.0.0.0");  // an empty netmask keeps the device's own
  EXPECT_EQ(move->gateway, "");
  const quenby::DeviceKey new_key = KeyAt({10, 0, 0, 7});
  EXPECT_EQ(Answer(device, new_key, SubCode::QueryVolumes), std::nullopt);
  EXPECT_EQ(Answer(device, own_key, SubCode::QueryVolumes), "HDD_1");

  device.Moved(*move);
  EXPECT_EQ(Answer(device, own_key, SubCode::QueryVolumes), std::nullopt);
  EXPECT_TRUE(device.Handle(Set(own_key, SubCode::SetParam5, "1"), from).datagrams.empty());
  const auto answer = device.Handle(Query(new_key, SubCode::QueryVolumes), from).datagrams;
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(FromAddress(answer[0]), "10.0.0.7");
  const auto set = device.Handle(Set(new_key, SubCode::SetParam5, "1"), from).datagrams;
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(FromAddress(set[0]), "10.0.0.7");

  const quenby::DiscoveryReply discovered = Discovered(device);
  EXPECT_EQ(discovered.ip, "10.0.0.7");
  EXPECT_EQ(discovered.key, new_key);
  EXPECT_EQ(discovered.netmask, "255.0.0.0");
  EXPECT_EQ(discovered.gateway, "");
  EXPECT_EQ(discovered.dhcp, '0');
}

TEST_F(ResponderTest, StaticAddressThatIsNotOneStaysUnanswered) {
  struct Case {
    std::string value, netmask, gateway;
  };
  const Case cases[] = {
      {"10.0.0.256", "", ""},
      {"", "", ""},
      {"ten", "", ""},
      {"10.0.0.7", "255.0.255.0", ""},
      {"10.0.0.7", "0.0.0.0", ""},
      {"10.0.0.7", "", "router"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value + " " + c.netmask + " " + c.gateway);
    Responder device = Device();
    const Response response =
        device.Handle(Set(own_key, SubCode::SetStaticAddress, c.value, c.netmask, c.gateway), from);
    EXPECT_TRUE(response.set);
    EXPECT_FALSE(response.move);
    EXPECT_TRUE(response.datagrams.empty());
    EXPECT_EQ(Discovered(device).ip, "10.0.0.5");
  }
}

TEST_F(ResponderTest, DhcpTakesThePoolInOrder) {
  // The device's own address is not new to it.
  Responder device =
      Device({{"gateway", "10.0.0.1"}, {"dhcp_pool", {"10.0.0.5", "10.0.0.20", "10.0.0.21"}}});
  for (const std::string address : {"10.0.0.20", "10.0.0.21"}) {
    SCOPED_TRACE(address);
    const Response response = device.Handle(Set(device.Key(), SubCode::SetDhcp, ""), from);
    ASSERT_TRUE(response.move);
    EXPECT_EQ(response.move->ip, address);
    EXPECT_EQ(response.move->netmask, "255.0.0.0");
    EXPECT_EQ(response.move->gateway, "10.0.0.1");
    EXPECT_TRUE(response.move->dhcp);
    ASSERT_EQ(response.datagrams.size(), 1u);
    EXPECT_EQ(FromAddress(response.datagrams[0]), address);
    device.Moved(*response.move);
    EXPECT_EQ(Discovered(device).dhcp, '1');
  }
  const Response used_up = device.Handle(Set(device.Key(), SubCode::SetDhcp, ""), from);
  EXPECT_TRUE(used_up.set);
  EXPECT_FALSE(used_up.move);
  ASSERT_EQ(used_up.datagrams.size(), 1u);
  EXPECT_EQ(FromAddress(used_up.datagrams[0]), "10.0.0.21");
}

TEST_F(ResponderTest, DhcpWithoutPoolStays) {
  Responder device = Device();
  const Response response = device.Handle(Set(own_key, SubCode::SetDhcp, ""), from);
  EXPECT_FALSE(response.move);
  ASSERT_EQ(response.datagrams.size(), 1u);
  EXPECT_EQ(FromAddress(response.datagrams[0]), "10.0.0.5");
  const quenby::DiscoveryReply discovered = Discovered(device);
  EXPECT_EQ(discovered.ip, "10.0.0.5");
  EXPECT_EQ(discovered.dhcp, '1');
}

TEST_F(ResponderTest, SilentSetsAreCarriedOutUnanswered) {
  Responder device = Device({{"silent_sets", {"workgroup", "static_address", "dhcp"}},
                             {"dhcp_pool", {"10.0.0.20"}},
                             {"extra_datagrams", {{{"hex", "09"}}}}});
  const Response workgroup = device.Handle(Set(own_key, SubCode::SetWorkgroup, "OFFICE"), from);
  EXPECT_TRUE(workgroup.set);
  EXPECT_TRUE(workgroup.datagrams.empty());
  EXPECT_EQ(Answer(device, own_key, SubCode::QueryWorkgroup), "OFFICE");

  const Response dhcp = device.Handle(Set(own_key, SubCode::SetDhcp, ""), from);
  ASSERT_TRUE(dhcp.move);
  EXPECT_EQ(dhcp.move->ip, "10.0.0.20");
  EXPECT_TRUE(dhcp.datagrams.empty());
  device.Moved(*dhcp.move);

  const Response moved =
      device.Handle(Set(device.Key(), SubCode::SetStaticAddress, "10.0.0.7"), from);
  ASSERT_TRUE(moved.move);
  EXPECT_TRUE(moved.datagrams.empty());

  // Not named silent: answered, after its extra datagram.
  EXPECT_EQ(device.Handle(Set(device.Key(), SubCode::SetParam5, "1"), from).datagrams.size(), 2u);
}

}  // namespace
}  // namespace nasemu
