// Request bytes as sent and replies as read.
#include "protocol/message.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/unit/datagram_fixtures.h"
#include "tests/unit/reply_bytes.h"

namespace quenby::testing {
namespace {

ClientId FixtureClient() {
  ClientId client{};
  const Bytes bytes = FromHex(kFixtureClientHex);
  std::copy(bytes.begin(), bytes.end(), client.begin());
  return client;
}

const ClientId kClient = FixtureClient();
const DeviceKey kKey{{0x00, 0x14, 0xfd, 0x2a, 0x3b, 0x4c}, {172, 16, 4, 200}};

Bytes Text(std::string_view text) {
  return {text.begin(), text.end()};
}
Bytes Zeros(std::size_t count) {
  return Bytes(count, 0);
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& chunk : parts) joined.insert(joined.end(), chunk.begin(), chunk.end());
  return joined;
}

struct Expected {
  std::size_t offset;
  Bytes bytes;
};

struct RequestCase {
  std::string name;
  std::function<std::size_t(RequestBuffer&)> build;
  std::size_t length;
  std::vector<Expected> fields;
};

const Bytes kKeyBytes = FromHex("0014fd2a3b4c ac1004c8");

std::vector<RequestCase> RequestCases() {
  return {
      {"Discover",
       [](RequestBuffer& out) { return BuildDiscover(out, kClient); },
       11,
       {{0, {1}}, {1, FromHex(kFixtureClientHex)}}},
      {"Query for volumes",
       [](RequestBuffer& out) { return BuildQuery(out, kClient, kKey, SubCode::QueryVolumes); },
       28,
       {{0, {3}}, {1, FromHex(kFixtureClientHex)}, {11, kKeyBytes}, {21, {3, 0, 0, 0, 0, 0, 0}}}},
      {"Login admin with empty password ends with the separator",
       [](RequestBuffer& out) { return BuildLogin(out, kClient, kKey, "admin", ""); },
       35,
       {{21, {4}}, {24, {7, 0, 0, 0}}, {28, Join({Text("admin"), {0x55, 0xAA}})}}},
      {"Login with empty user puts the separator at 28",
       [](RequestBuffer& out) { return BuildLogin(out, kClient, kKey, "", "pw"); },
       32,
       {{24, {4, 0, 0, 0}}, {28, {0x55, 0xAA, 'p', 'w'}}}},
      {"Login with user and password",
       [](RequestBuffer& out) { return BuildLogin(out, kClient, kKey, "root", "s3cret"); },
       40,
       {{24, {12, 0, 0, 0}}, {28, Join({Text("root"), {0x55, 0xAA}, Text("s3cret")})}}},
      {"SetDhcp leaves 22 to 59 zero whatever it is given",
       [](RequestBuffer& out) {
         return BuildSet(out, kClient, kKey, SubCode::SetDhcp, "255.255.255.0", "192.168.1.1",
                         "ignored");
       },
       60,
       {{0, {5}}, {11, kKeyBytes}, {21, {2}}, {22, Zeros(38)}}},
      {"Set rw carries netmask, gateway and the value length",
       [](RequestBuffer& out) {
         return BuildSet(out, kClient, kKey, SubCode::SetAccessMode, "255.255.255.0", "192.168.1.1",
                         "rw");
       },
       62,
       {{21, {10, 0, 0}},
        {24, Join({Text("255.255.255.0"), Zeros(3)})},
        {40, Join({Text("192.168.1.1"), Zeros(5)})},
        {56, {2, 0, 0, 0, 'r', 'w'}}}},
      {"Set netmask of 16 characters runs into the gateway without terminator",
       [](RequestBuffer& out) {
         return BuildSet(out, kClient, kKey, SubCode::SetWorkgroup, "0123456789abcdef", "1.2.3.4",
                         "");
       },
       60,
       {{24, Join({Text("0123456789abcdef"), Text("1.2.3.4")})}}},
      {"Set netmask and gateway beyond 16 characters are cut",
       [](RequestBuffer& out) {
         return BuildSet(out, kClient, kKey, SubCode::SetCodepage, "0123456789abcdefXYZ",
                         "fedcba9876543210XYZ", "cp437");
       },
       65,
       {{24, Text("0123456789abcdef")},
        {40, Text("fedcba9876543210")},
        {56, Join({{5, 0, 0, 0}, Text("cp437")})}}},
      {"Set with empty gateway",
       [](RequestBuffer& out) {
         return BuildSet(out, kClient, kKey, SubCode::SetStaticAddress, "255.0.0.0", "",
                         "10.0.0.50");
       },
       69,
       {{21, {1}}, {40, Zeros(16)}, {56, Join({{9, 0, 0, 0}, Text("10.0.0.50")})}}},
  };
}

TEST(RequestBytes, LayoutAndLength) {
  for (const RequestCase& c : RequestCases()) {
    SCOPED_TRACE(c.name);
    RequestBuffer out;
    out.fill(0xEE);  // the builder must clear what an earlier request left
    ASSERT_EQ(c.build(out), c.length);
    for (const Expected& field : c.fields)
      EXPECT_EQ(ToHex(std::span(out).subspan(field.offset, field.bytes.size())), ToHex(field.bytes))
          << "at offset " << field.offset;
    // Nothing follows the last field.
    EXPECT_EQ(ToHex(std::span(out).subspan(c.length, 64)), ToHex(Zeros(64)));
  }
}

TEST(RequestBytes, LoginMatchesRecordedRequest) {
  RequestBuffer out{};
  const std::size_t length = BuildLogin(out, kClient, kKey, "admin", "");
  EXPECT_EQ(ToHex(std::span(out.data(), length)), ToHex(FromHex(kLoginAdminRequestHex)));
}

// A value that fills the buffer exactly still goes out; one byte more gives nothing to send.
TEST(RequestBytes, ValuesBeyondOneDatagramAreRefused) {
  RequestBuffer out{};
  EXPECT_EQ(BuildSet(out, kClient, kKey, SubCode::SetWorkgroup, "", "", std::string(4036, 'w')),
            kBufferSize);
  EXPECT_EQ(BuildSet(out, kClient, kKey, SubCode::SetWorkgroup, "", "", std::string(4037, 'w')),
            0u);
  EXPECT_EQ(BuildLogin(out, kClient, kKey, std::string(4000, 'u'), std::string(66, 'p')),
            kBufferSize);
  EXPECT_EQ(BuildLogin(out, kClient, kKey, std::string(4000, 'u'), std::string(67, 'p')), 0u);
}

TEST(ReplyBytes, EchoComparesBytesOneToSixOnly) {
  struct Case {
    std::string name;
    std::size_t changed_byte;  // 0: none
    std::size_t length;
    bool echoes;
  };
  const Case cases[] = {
      {"exact echo", 0, 28, true},
      {"byte 7 differs", 7, 28, true},
      {"byte 10 differs", 10, 28, true},
      {"byte 1 differs", 1, 28, false},
      {"byte 6 differs", 6, 28, false},
      {"datagram ends inside the echo", 0, 6, false},
      {"datagram ends after byte 6", 0, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = QueryReplyBytes(kClient, {10, 0, 0, 5});
    if (c.changed_byte != 0) bytes[c.changed_byte] ^= 0xFF;
    bytes.resize(c.length);
    EXPECT_EQ(CheckEcho(AsDatagram(bytes), kClient), c.echoes);
  }
  // Cut inside the echo, even where the missing byte would have matched.
  ClientId zero_tail = kClient;
  zero_tail[5] = 0;
  Bytes cut = QueryReplyBytes(zero_tail, {10, 0, 0, 5});
  cut.resize(6);
  EXPECT_FALSE(CheckEcho(AsDatagram(cut), zero_tail));
}

TEST(ReplyBytes, AddressText) {
  const std::pair<std::array<std::uint8_t, 4>, std::string> cases[] = {
      {{0xAC, 0x10, 0x04, 0xC8}, "172.16.4.200"}, {{0x0A, 0x00, 0x00, 0x05}, "10.0.0.5"},
      {{0x0A, 0x00, 0x07, 0xFF}, "10.0.7.255"},   {{0xFF, 0xFF, 0xFF, 0xFF}, "255.255.255.255"},
      {{0x00, 0x00, 0x00, 0x00}, "0.0.0.0"},
  };
  for (const auto& [addr, text] : cases) {
    EXPECT_EQ(ReplyAddressText(AsDatagram(SetReplyBytes(kClient, addr))), text);
    EXPECT_EQ(AddressText(addr), text);
  }
}

TEST(ReplyBytes, ValueText) {
  const std::pair<Bytes, std::string> cases[] = {
      {QueryReplyBytes(kClient, {10, 0, 0, 5}), ""},  // exactly 28 bytes
      {QueryReplyBytes(kClient, {10, 0, 0, 5}, "WORKGROUP"), "WORKGROUP"},
      {QueryReplyBytes(kClient, {10, 0, 0, 5}, std::string_view("cp437\0junk", 10)), "cp437"},
      {QueryReplyBytes(kClient, {10, 0, 0, 5}, std::string_view("\0junk", 5)), ""},
  };
  for (const auto& [bytes, value] : cases) EXPECT_EQ(ReplyValueText(AsDatagram(bytes)), value);
}

TEST(ReplyBytes, RecordedVolumesReply) {
  const Datagram reply = AsDatagram(FromHex(kVolumesReplyHex));
  EXPECT_EQ(KindOf(reply), MessageKind::QueryReply);
  EXPECT_TRUE(CheckEcho(reply, kClient));
  EXPECT_EQ(ReplyAddressText(reply), "172.16.4.200");
  EXPECT_EQ(ReplyValueText(reply), "HDD_1:HDD_a");
}

TEST(DiscoveryReplyBytes, RecordedReplies) {
  const auto plain = ReadDiscoveryReply(AsDatagram(FromHex(kPlainDiscoverReplyHex)));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->name, "NAS-Office");
  EXPECT_EQ(plain->ip, "172.16.4.200");
  EXPECT_EQ(plain->netmask, "255.255.0.0");
  EXPECT_EQ(plain->gateway, "172.16.0.1");
  EXPECT_EQ(plain->dhcp, '1');
  EXPECT_EQ(plain->key, kKey);

  const auto extended = ReadDiscoveryReply(AsDatagram(FromHex(kExtendedDiscoverReplyHex)));
  ASSERT_TRUE(extended);
  EXPECT_EQ(extended->name, "Archive");
  EXPECT_EQ(extended->ip, "10.0.0.5");
  EXPECT_EQ(extended->netmask, "255.0.0.0");
  EXPECT_EQ(extended->gateway, "");
  EXPECT_EQ(extended->dhcp, '0');
  EXPECT_EQ(extended->key, (DeviceKey{{0x00, 0x14, 0xfd, 0x01, 0x02, 0x03}, {10, 0, 0, 5}}));
  EXPECT_EQ(extended->device_type, 3);
  EXPECT_EQ(extended->device_subtype, 3);
}

void PutNameLength(Bytes& bytes, bool extended, std::uint32_t length) {
  const std::size_t offset = extended ? 68 : 56;
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

TEST(DiscoveryReplyBytes, NamesAndTextsAtTheirLimits) {
  struct Case {
    std::string name;
    bool extended;
    std::function<void(DeviceFacts&)> facts;
    std::function<void(Bytes&)> damage;    // applied to the laid-out reply
    std::optional<std::string> read_name;  // nothing: the reply is dropped
  };
  const auto none = [](auto&) {};
  const std::vector<Case> cases = {
      {"plain name length 0", false, [](DeviceFacts& d) { d.name = ""; }, none, ""},
      {"extended name length 0", true, [](DeviceFacts& d) { d.name = ""; }, none, ""},
      {"name of 255 characters", true, [](DeviceFacts& d) { d.name = std::string(255, 'n'); }, none,
       std::string(255, 'n')},
      {"name of 256 characters", false, [](DeviceFacts& d) { d.name = std::string(256, 'n'); },
       none, std::nullopt},
      {"name length past the received bytes", false, none, [](Bytes& b) { b.pop_back(); },
       std::nullopt},
      {"extended name length past the received bytes", true, none,
       [](Bytes& b) { PutNameLength(b, true, 6); }, std::nullopt},
      {"huge name length", true, none, [](Bytes& b) { PutNameLength(b, true, 0xFFFFFFFF); },
       std::nullopt},
      {"name length shorter than the bytes that follow", false, none,
       [](Bytes& b) { PutNameLength(b, false, 3); }, "She"},
      {"zero byte inside the name ends it", false, [](DeviceFacts& d) { d.name = "Sh"; },
       [](Bytes& b) {
         PutNameLength(b, false, 5);
         b.insert(b.end(), {0, 'l', 'f'});
       },
       "Sh"},
      {"netmask of 15 characters", false, [](DeviceFacts& d) { d.netmask = "255.255.255.255"; },
       none, "Shelf"},
      {"netmask of 16 characters without zero byte", false,
       [](DeviceFacts& d) { d.netmask = "255.255.255.2550"; }, none, std::nullopt},
      {"gateway of 16 characters without zero byte", true,
       [](DeviceFacts& d) { d.gateway = "192.168.100.1001"; }, none, std::nullopt},
      {"not a discovery reply", false, none, [](Bytes& b) { b[0] = 4; }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceFacts facts;
    c.facts(facts);
    Bytes bytes = DiscoverReplyBytes(kClient, facts, c.extended);
    c.damage(bytes);
    const auto read = ReadDiscoveryReply(AsDatagram(bytes));
    ASSERT_EQ(read.has_value(), c.read_name.has_value());
    if (read) {
      EXPECT_EQ(read->name, *c.read_name);
    }
  }
}

TEST(DiscoveryReplyBytes, DhcpCharacterAndTypeBytesAsSent) {
  for (char dhcp : {'1', '0', 'x'}) {
    DeviceFacts facts;
    facts.dhcp = dhcp;
    facts.type = 9;
    facts.subtype = 4;
    const auto read = ReadDiscoveryReply(AsDatagram(DiscoverReplyBytes(kClient, facts, true)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dhcp, dhcp);
    EXPECT_EQ(read->device_type, 9);
    EXPECT_EQ(read->device_subtype, 4);
  }
}

}  // namespace
}  // namespace quenby::testing
